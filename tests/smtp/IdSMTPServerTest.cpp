// The client against a real SMTP server (aiosmtpd): one connection, one
// AUTH LOGIN, three messages with and without an attachment. What the server
// stored must be exactly what the writer produces for the same message,
// less the dot-stuffing that the server removes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "coders/IdGlobal.h"
#include "message/IdMessage.h"
#include "message/IdMessageClient.h"
#include "smtp/IdSMTP.h"
#include "support/AiosmtpdServer.h"
#include "support/MimeCheck.h"
#include "support/RecordingIOHandler.h"

namespace fs = std::filesystem;

namespace {

// The bytes the writer sends for a message, recorded in memory.
std::string Written(TIdMessage& message)
{
    // The recording handler keeps every byte sent; it must be activated before transmitting, and
    // the flush moves any gathered output into Sent before it is read.
    RecordingIOHandler wire;
    TIdMessageClient writer;
    writer.SetIOHandler(&wire);
    wire.Activate();
    writer.TransmitMessage(message);
    writer.FlushOutput();
    return wire.Sent;
}

// One message to send: envelope addresses, body lines and optional attachment bytes.
struct Letter {
    std::vector<std::string> to;
    std::vector<std::string> cc;
    std::vector<std::string> body;
    std::string attachment; // file content; empty: none
};

} // namespace

TEST(IdSMTPServer, ThreeMessagesOnOneSignedInConnection)
{
    AiosmtpdOptions options;
    // The server accepts this user and password for AUTH.
    options.login = "jan:tajne";
    AiosmtpdServer server(options);
    ASSERT_TRUE(server.Start()) << server.Error();

    // The directory name includes the process id, so concurrent runs do not share the attachment
    // file.
    const fs::path dir = fs::temp_directory_path() / ("lw-smtp-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string binary(6000, '\0');
    // Each byte is masked to 0..255; for example i = 7 gives 7 * 131 + 1 = 918, and 918 & 0xFF =
    // 150.
    for (std::size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);

    const std::vector<Letter> letters = {
        {{"ola@example.com"}, {}, {"Dzie\xF1 dobry,", "", ".kropka na poczatku", ".", "..", "Pozdrawiam"}, ""},
        {{"ewa@example.com"}, {}, {"W zalaczniku plik."}, binary},
        {{"Jan Nowak <jan@example.com>"}, {"kadry@example.com"}, {"Trzecia", std::string(900, 'w')}, ""},
    };

    TIdSMTP smtp;
    smtp.Host = "127.0.0.1";
    smtp.Port = server.Port();
    smtp.ReadTimeout = 10000;
    smtp.MaxLineAction = maSplit;
    smtp.MailAgent = "Listowiec";
    smtp.Username = "jan";
    smtp.Password = "tajne";
    smtp.SetAuthenticationType(atLogin);
    smtp.OpenLink();
    // OffersMechanism reads the EHLO reply; SignIn returns true once the server accepts the login.
    EXPECT_TRUE(smtp.OffersMechanism(atLogin));
    EXPECT_TRUE(smtp.SignIn());

    std::vector<std::string> expected;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        TIdMessage message;
        message.From.Name = "Dzial Handlowy";
        message.From.Address = "biuro@example.com";
        // SetAddressesText parses "Name <address>", so the third envelope holds the bare
        // addresses.
        message.Recipients.SetAddressesText(letters[i].to.front());
        for (const std::string& cc : letters[i].cc)
            message.CCList.SetAddressesText(cc);
        message.Subject = "Wiadomosc " + std::to_string(i + 1);
        message.ContentType = "text/plain";
        message.CharSet = "ISO-8859-2";
        message.Body = letters[i].body;
        // The seconds field is the letter's index, so each Date header differs yet is the same on
        // every run.
        message.Date = EncodeDateTime(2002, 3, 5, 14, 3, static_cast<int>(i));
        if (!letters[i].attachment.empty()) {
            const fs::path file = dir / "dane.bin";
            std::ofstream(file, std::ios::binary)
                .write(letters[i].attachment.data(), static_cast<std::streamsize>(letters[i].attachment.size()));
            TIdAttachment& part = message.Parts.Add<TIdAttachment>(file.string());
            part.SetContentTransfer("base64");
        }
        smtp.DeliverMessage(message);
        // The same message through the writer alone (X-Mailer is now stored).
        expected.push_back(UndoDotStuffing(Written(message)));
    }
    smtp.CloseLink();

    const std::vector<StoredMessage> stored = server.Messages(3);
    fs::remove_all(dir);
    ASSERT_EQ(stored.size(), 3u);
    const std::vector<std::vector<std::string>> envelopes = {
        {"ola@example.com"}, {"ewa@example.com"}, {"jan@example.com", "kadry@example.com"}};
    for (std::size_t i = 0; i < stored.size(); ++i) {
        SCOPED_TRACE(i);
        // Both sides go through WithBoundaryStandIn, so the boundary text is left out of the
        // comparison.
        EXPECT_EQ(WithBoundaryStandIn(stored[i].data), WithBoundaryStandIn(expected[i]));
        EXPECT_EQ(stored[i].mailFrom, "biuro@example.com");
        // Envelope recipients are bare addresses, To first and then CC.
        EXPECT_EQ(stored[i].rcptTos, envelopes[i]);
        EXPECT_EQ(stored[i].login, "jan");
        EXPECT_NE(stored[i].data.find("\r\nX-Mailer: Listowiec\r\n"), std::string::npos);
    }
    // The attachment arrives whole.
    const MimeView view = ParseMime(stored.at(1).data);
    EXPECT_EQ(view.Defects, std::vector<std::string>{});
    ASSERT_EQ(view.Leaves.size(), 2u);
    EXPECT_EQ(view.Leaves[1].Payload, binary);
}
