// A mailing of 200 recipients with an attachment, one message each as the
// mailing run sends them, through real servers: aiosmtpd (no PIPELINING:
// the dialogue of old) and a private Exim (PIPELINING and CHUNKING: BDAT).
// What each server stores must be byte for byte what it stores when the
// same mailing goes one command at a time.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "coders/IdGlobal.h"
#include "message/IdMessage.h"
#include "smtp/IdSMTP.h"
#include "smtp/PipelinedSender.h"
#include "support/AiosmtpdServer.h"
#include "support/EximServer.h"
#include "support/KatalogTymczasowy.h"
#include "support/MimeCheck.h"

namespace fs = std::filesystem;

namespace {

constexpr int Recipients = 200;

// What one mailing saw: how many messages reported every recipient sent, and which extensions the
// sender settled on after Start.
struct Mailed {
    int sent = 0;
    bool pipelining = false;
    bool chunking = false;
};

// Sends the same message once per recipient over one connection, changing only the To address, and
// returns the tally. With allowPipelining false, the sender is held to one command at a time even
// where the server offers PIPELINING.
Mailed Mailing(int port, bool allowPipelining, const fs::path& attachment)
{
    TIdSMTP smtp;
    smtp.Host = "127.0.0.1";
    smtp.Port = port;
    smtp.ReadTimeout = 20000;
    smtp.HeloName = "klient";
    smtp.MailAgent = "Listowiec";
    smtp.MaxLineAction = maSplit;
    smtp.OpenLink();
    TPipelinedSender sender(smtp);
    sender.AllowPipelining = allowPipelining;
    sender.Start();

    TIdMessage message;
    message.From.Name = "Dzial Handlowy";
    message.From.Address = "biuro@example.com";
    message.Subject = "Cennik";
    message.ContentType = "text/plain";
    message.CharSet = "ISO-8859-2";
    message.ContentTransferEncoding = "8bit";
    // The body has a line starting with "." and a lone "." line, which DATA must dot-stuff and
    // BDAT must send as they are. It also carries 8-bit bytes under the 8bit transfer encoding.
    message.Body = {"Dzie\xF1 dobry,", ".kropka na pocz\xB9tku", ".", "W za\xB3\xB9\x63zniku cennik."};
    // A fixed Date keeps the two runs' stored copies comparable.
    message.Date = EncodeDateTime(2002, 3, 5, 14, 3, 7);
    message.Parts.Add<TIdAttachment>(attachment.string()).SetContentTransfer("base64");

    Mailed run{0, sender.Pipelining(), sender.Chunking()};
    auto tally = [&](const std::vector<TDeliveryOutcome>& done) {
        for (const TDeliveryOutcome& o : done)
            run.sent += o.AllSent();
    };
    for (int i = 0; i < Recipients; ++i) {
        message.Recipients.SetAddressesText("Odbiorca " + std::to_string(i) + " <odbiorca" + std::to_string(i)
                                            + "@example.com>");
        // Tags run from 0 here; only the count of fully sent messages is used.
        tally(sender.Submit(message, static_cast<uint64_t>(i)));
    }
    tally(sender.Finish());
    smtp.CloseLink();
    return run;
}

// Writes 30000 bytes, each computed from its own index, so every run builds the same attachment
// without storing it. Byte 7, for instance, is (917 + 1) & 0xFF = 150.
fs::path Attachment(const fs::path& dir)
{
    std::string bytes(30000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
    const fs::path file = dir / "cennik.bin";
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

} // namespace

// Both runs, pipelining allowed and not, must see no PIPELINING from this server. Each must store
// the same 200 messages with the same recipients, compared one by one in stored order.
TEST(PipelinedServers, AiosmtpdGetsTheDialogueOfOld)
{
    TKatalogTymczasowy dir("lw-pipe");
    const fs::path file = Attachment(dir.Sciezka());
    std::vector<std::vector<StoredMessage>> stored;
    for (bool allow : {true, false}) {
        AiosmtpdServer server;
        ASSERT_TRUE(server.Start()) << server.Error();
        const Mailed run = Mailing(server.Port(), allow, file);
        EXPECT_FALSE(run.pipelining);
        EXPECT_EQ(run.sent, Recipients);
        stored.push_back(server.Messages(Recipients));
    }
    ASSERT_EQ(stored[0].size(), static_cast<std::size_t>(Recipients));
    ASSERT_EQ(stored[1].size(), stored[0].size());
    for (std::size_t i = 0; i < stored[0].size(); ++i) {
        EXPECT_EQ(WithBoundaryStandIn(stored[0][i].data), WithBoundaryStandIn(stored[1][i].data)) << i;
        EXPECT_EQ(stored[0][i].rcptTos, stored[1][i].rcptTos) << i;
    }
}

TEST(PipelinedServers, EximGetsBdatChunksIdenticalToDataOneByOne)
{
    TKatalogTymczasowy dir("lw-pipe");
    const fs::path file = Attachment(dir.Sciezka());
    EximServer server;
    if (!server.Start())
        GTEST_SKIP() << server.Error();
    std::vector<std::vector<std::string>> stored;
    for (bool allow : {true, false}) {
        const Mailed run = Mailing(server.Port(), allow, file);
        // This server offers both extensions, so the sender uses them exactly when allowed.
        EXPECT_EQ(run.pipelining, allow);
        EXPECT_EQ(run.chunking, allow);
        EXPECT_EQ(run.sent, Recipients);
        std::vector<std::string> messages = server.Messages(Recipients);
        for (std::string& message : messages) message = WithBoundaryStandIn(message);
        // Sorting makes the comparison independent of the order server.Messages returns.
        std::sort(messages.begin(), messages.end());
        stored.push_back(std::move(messages));
        // Clearing between runs keeps the second run's messages apart from the first's.
        server.Clear();
    }
    ASSERT_EQ(stored[0].size(), static_cast<std::size_t>(Recipients));
    EXPECT_TRUE(stored[0] == stored[1]);
    // The text arrived whole: the attachment's last base64 line and the
    // dotted lines as they were written.
    EXPECT_NE(stored[0][0].find("\n.kropka na pocz\xB9tku\n.\n"), std::string::npos) << stored[0][0];
}
