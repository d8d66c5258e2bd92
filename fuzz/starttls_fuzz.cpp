// STARTTLS (RFC 3207) over whatever bytes a server might send: the greeting
// and EHLO that open the connection, WlaczStartTls with its reply to
// STARTTLS, and EHLO again over the encrypted connection. The handshake is
// played by the target: it checks the state the client is in when it starts
// one, then succeeds, or fails as a refused certificate would.
//
// What must hold, read against a plain reading of the server's bytes:
//   - the client starts the handshake exactly when the greeting read 220,
//     EHLO 250 with STARTTLS among its keywords, STARTTLS a complete 220
//     reply, and not one byte was received behind that reply; with bytes
//     behind it, it refuses (RFC 3207 5, response injection);
//   - in clear it writes EHLO (HELO after a refused EHLO) and STARTTLS, only
//     when offered, and nothing after STARTTLS, not even QUIT;
//   - every failure is one of those the program puts into words, with the
//     connection dropped;
//   - after the handshake it sends EHLO again and keeps only the keywords of
//     that reply (RFC 3207 4.2).
//
// Input: [options] [receive size] [2 bytes: length] the server's bytes in
// clear, then the server's bytes once encrypted. Options: bit 0 the client
// is set to split long lines (which its reply reading must ignore: an
// over-long reply line ends the connection), bit 1 a short line limit (bits
// 5-7 its size), bits 2-3 how the clear bytes end (close, reset, silence),
// bit 4 the handshake fails.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ServerBytes.h"
#include "smtp/CertyfikatTLS.h"
#include "smtp/IdSMTP.h"
#include "smtp/IdStack.h"
#include "smtp/IdTCPConnection.h"
#include "smtp/StartTls.h"

using namespace server_bytes;

namespace {

const std::string Ehlo = "EHLO klient\r\n";
const std::string Helo = "HELO klient\r\n";
const std::string StartTls = "STARTTLS\r\n";

enum class Outcome { Done, NotOffered, Injected, Failed };

// The failures the program's connecting puts into words; any other exception
// goes on and ends the process, a finding as much as a broken check.
Outcome Run(const std::function<void()>& step)
{
    try {
        step();
        return Outcome::Done;
    } catch (const EStartTlsNieoferowany&) {
        return Outcome::NotOffered;
    } catch (const EDanePrzedSzyfrowaniem&) {
        return Outcome::Injected;
    } catch (const ECertyfikatOdrzucony&) {
    } catch (const EBladTLS&) {
    } catch (const EIdProtocolReplyError&) {
    } catch (const EIdConnClosedGracefully&) {
    } catch (const EIdReadLnMaxLineLengthExceeded&) {
    } catch (const EIdReadTimeout&) {
    } catch (const EIdSocketError&) {
    } catch (const EIdNotConnected&) {
    }
    return Outcome::Failed;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The keywords of an EHLO reply: the first word of each line after the
// first, once each.
std::vector<std::string> Keywords(const Reply& reply)
{
    std::vector<std::string> words;
    for (std::size_t i = 1; i < reply.text.size(); ++i) {
        const std::string word = Upper(reply.text[i].substr(0, reply.text[i].find(' ')));
        if (!word.empty() && std::find(words.begin(), words.end(), word) == words.end())
            words.push_back(word);
    }
    return words;
}

// The keywords the client should know after EHLO (HELO when EHLO is not
// answered with 250) at `first`; false when the exchange does not succeed.
bool Greeted(const std::vector<Reply>& replies, std::size_t first, std::vector<std::string>& keywords)
{
    keywords.clear();
    if (replies.size() <= first)
        return false;
    if (CodeNumber(replies[first].code) == 250) {
        keywords = Keywords(replies[first]);
        return true;
    }
    return replies.size() > first + 1 && CodeNumber(replies[first + 1].code) == 250;
}

bool Has(const std::vector<std::string>& words, const std::string& word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    const uint8_t options = in.Byte();
    const int32_t chunk = 1 + in.Byte() % 64;
    // Kept under what one reply may hold (MaxReplyLines, MaxReplyBytes), so
    // that only the reading decides where a reply ends.
    const std::string clear = in.Text(4096);
    const std::string encrypted = in.Take(4096);

    const bool split = !(options & 1);
    const int32_t limit = options & 2 ? 8 * (1 + (options >> 5)) : 16384;
    const auto end = static_cast<FeedingIOHandler::End>(((options >> 2) & 3) % 3);
    const bool handshakeFails = options & 0x10;

    // The plain reading: greeting, EHLO (or HELO), the reply to STARTTLS.
    End modelEnd;
    const std::vector<Reply> replies = Model(clear, limit, modelEnd);
    std::vector<std::string> keywords;
    const bool opens = !replies.empty() && CodeNumber(replies[0].code) == 220 && Greeted(replies, 1, keywords);
    const bool offered = opens && CodeNumber(replies[1].code) == 250 && Has(keywords, "STARTTLS");
    const bool goAhead = offered && replies.size() > 2 && CodeNumber(replies[2].code) == 220;
    // Receives come in whole chunks, so the last one either ends where the
    // 220 reply ends (its last line complete with its LF) or brings bytes
    // from behind it.
    const std::size_t after = goAhead ? replies[2].end : 0;
    const bool nothingBehind =
        goAhead && clear[after - 1] == '\n' && (after % static_cast<std::size_t>(chunk) == 0 || after == clear.size());

    FeedingIOHandler handler(clear, chunk, end);  // outlives the client, which drops it
    TIdSMTP smtp;
    smtp.SetIOHandler(&handler);
    smtp.HeloName = "klient";
    smtp.MaxLineAction = split ? maSplit : maException;
    smtp.MaxLineLength = limit;
    smtp.RecvBufferSize = 64;

    const Outcome open = Run([&] { smtp.OpenLink(); });
    LW_FUZZ_CHECK((open == Outcome::Done) == opens);
    if (open != Outcome::Done) {
        LW_FUZZ_CHECK(!handler.IsActive());
        return 0;
    }
    const std::string opened = handler.Sent;
    LW_FUZZ_CHECK(opened == Ehlo || opened == Ehlo + Helo);

    const std::vector<Reply> secured = Model(encrypted, limit, modelEnd);
    std::vector<std::string> securedKeywords;
    const bool securedGreets = Greeted(secured, 0, securedKeywords);

    bool handshake = false;
    bool encryptedNow = false;
    std::string sentInClear;
    const Outcome outcome = Run([&] {
        WlaczStartTls(smtp, [&] {
            handshake = true;
            sentInClear = handler.Sent;
            LW_FUZZ_CHECK(nothingBehind);
            LW_FUZZ_CHECK(smtp.InputQueue.Size() == 0);
            LW_FUZZ_CHECK(sentInClear == opened + StartTls);
            // Whatever else the server wrote in clear reaches the handshake,
            // which it cannot be part of.
            if (handler.Left() > 0)
                throw EBladTLS("Not a TLS record.");
            if (handshakeFails)
                throw ECertyfikatOdrzucony(TPowodOdrzucenia::Samopodpisany, {}, "self-signed certificate");
            handler.Follow(encrypted);
            encryptedNow = true;
        });
    });
    if (!handshake)
        sentInClear = handler.Sent;
    LW_FUZZ_CHECK(handshake == nothingBehind);
    LW_FUZZ_CHECK(sentInClear == opened + (offered ? StartTls : ""));
    LW_FUZZ_CHECK((outcome == Outcome::NotOffered) == !offered);
    LW_FUZZ_CHECK((outcome == Outcome::Injected) == (goAhead && !nothingBehind));
    if (encryptedNow)
        LW_FUZZ_CHECK((outcome == Outcome::Done) == securedGreets);
    if (outcome != Outcome::Done) {
        LW_FUZZ_CHECK(!handler.IsActive());
        return 0;
    }

    // Over TLS: EHLO again, and only what its reply offers is known.
    LW_FUZZ_CHECK(handler.Sent.substr(sentInClear.size(), Ehlo.size()) == Ehlo);
    LW_FUZZ_CHECK(smtp.Extensions == securedKeywords);
    return 0;
}
