#pragma once
// Header text outside ASCII written as RFC 2047 encoded words, mailboxes as
// they stand in address headers, and the choice of the encoded words'
// character set label.
//
//     THeaderCharset cs = DefaultHeaderCharset();     // windows-1250, Q, 8-bit
//     EncodeWords("Spotkanie w \x9Crod\xEA", "", cs.Letter, cs.Transfer, cs.CharSet)
//         == "Spotkanie w =?windows-1250?Q?=9Crod=EA?="

#include <cstddef>
#include <cstdint>
#include <string>

class TIdEMailAddressItem;
class TIdEMailAddressList;

// How header text is prepared before it is encoded.
enum TTransfer : uint8_t {
    trSevenBit = 0,   // never produced by this program
    trEightBit = 1,   // the bytes are used as they are
    trIso2022Jp = 2   // the text is Shift-JIS and converted with ToJisText first
};

// One set of header encoding settings: transfer mode, encoding letter ('B'
// base64 words, 'Q' quoted-printable words, '8' no encoding at all) and the
// label written into every encoded word.
struct THeaderCharset {
    TTransfer Transfer = trEightBit;
    char Letter = 'Q';
    std::string CharSet;
};

// The characters that RFC 822 reserves in a phrase; display names pass them
// so that an encoded display name never carries one literally.
extern const char* const RFC822Specials;

// The system charset class of a Windows locale identifier (primary language
// in the low 10 bits, sub-language above): 0 simplified Chinese, 1 other
// Chinese, 2 Japanese, 3 Korean, 4 everything else.
int SystemCharsetClass(uint32_t localeId);
// The class of this program. Its text is Windows-1250 (Polish) whatever the
// machine's locale says, so this is always class 4.
int SystemCharsetClass();

// The header settings of a charset class: GB2312, Big5, ISO-2022-JP or EUC-KR
// with base64 words, and for class 4 the code page the program's bytes are
// really in, windows-1250, with Q words. Labelling those bytes ISO-8859-1
// would make a mail program show the wrong Polish letters.
THeaderCharset DefaultHeaderCharset(int charsetClass);
THeaderCharset DefaultHeaderCharset();

// Shift-JIS to ISO-2022-JP (RFC 1468): JIS X 0208 between ESC $ B and
// ESC ( B; half-width katakana become their full-width forms (with voiced
// and semi-voiced marks folded in); user-defined and invalid bytes are dropped.
std::string ToJisText(const std::string& text);

// Header text with every word that holds a control byte, a byte from 0x7F
// up or one of `specials`, every word that holds "=?" (which readers would
// decode) and every word too long for a header line of its own (over 77
// characters) turned into encoded words (RFC 2047). Consecutive
// such words form one run, white space between them included; a run longer
// than one encoded word is split into words of at most 75 characters joined
// by CR LF TAB. A run at the very start of the text begins with a word of
// at most firstRoom characters: the room left on the header's first line,
// where there is no blank to fold at. Every CR and LF becomes a blank first
// (no header text may break its line); letter '8' returns the text
// otherwise unchanged.
std::string EncodeWords(const std::string& text, const std::string& specials, char letter,
                        TTransfer transfer, const std::string& charset, std::size_t firstRoom = 75);

// The whole text as encoded words ('Q' or 'B') of at most maxWord
// characters (75 at most), joined by CR LF TAB: for a parameter value that
// older readers expect as RFC 2047 words. Every character is encoded where
// it must be, the RFC 822 specials too, so the words may stand inside a
// quoted string.
std::string EncodeWholeText(const std::string& text, char letter, const std::string& charset,
                            std::size_t maxWord);

// One mailbox as written in an address header: the address alone without a
// name; "\"Name\" <address>" for a plain ASCII name without "=?" whose
// quoted string fits in firstRoom (see EncodeWords); encoded words (with
// the RFC 822 specials encoded as well) + " <address>" for any other name.
std::string EncodeMailbox(const TIdEMailAddressItem& item, char letter, TTransfer transfer,
                          const std::string& charset, std::size_t firstRoom = 75);
// All mailboxes of a list joined by ", "; empty for an empty list. The
// first mailbox starts the header's value (firstRoom as for EncodeWords).
std::string EncodeMailboxList(const TIdEMailAddressList& list, char letter, TTransfer transfer,
                              const std::string& charset, std::size_t firstRoom = 75);
