// The plain text read from HTML bodies: a table of pages and the text a
// reader of the plain alternative should get, and the line widths of long
// paragraphs.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/compose/TekstZHtml.h"

namespace {

// n copies of the word, one space between them.
std::string Slowa(const std::string& slowo, int n)
{
    std::string wynik;
    for (int i = 0; i < n; ++i)
        wynik += (i ? " " : "") + slowo;
    return wynik;
}

std::vector<std::string> Wiersze(const std::string& tekst)
{
    std::vector<std::string> wiersze;
    // Splits on CRLF only and drops anything after the last one. The expected texts all end with
    // CRLF, so nothing is lost.
    for (std::size_t p = 0, k; (k = tekst.find("\r\n", p)) != std::string::npos; p = k + 2)
        wiersze.push_back(tekst.substr(p, k - p));
    return wiersze;
}

std::size_t Znaki(const std::string& tekst)
{
    std::size_t n = 0;
    // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), so the two bytes of "ż"
    // count once.
    for (unsigned char c : tekst)
        n += (c & 0xC0) != 0x80;
    return n;
}

TEST(TekstZHtml, PagesReadAsText)
{
    struct Przypadek {
        const char* opis;
        std::string html, tekst;
    };
    // A list item longer than the width wraps under its own text. "- " plus fifteen four-letter
    // words and fourteen spaces make 76 characters, and the sixteenth word does not fit, so the
    // last five go on a line indented by two spaces. Links show their address in brackets after
    // the text, and show it once when text and address match. A mailto link shows the bare
    // address, and fragment and javascript links keep only their text.
    const Przypadek przypadki[] = {
        {"paragraphs, white space collapsed", "<p>Dzień dobry,</p>\r\n<p>zapraszamy\r\n  na \t zebranie.</p>",
         "Dzień dobry,\r\n\r\nzapraszamy na zebranie.\r\n"},
        {"line breaks", "Pierwszy<br>drugi <br/>\r\n trzeci<br><br>po pustym<br></p>",
         "Pierwszy\r\ndrugi\r\ntrzeci\r\n\r\npo pustym\r\n"},
        {"headings and divisions", "<h1>Tytuł</h1><div>jeden</div><div>dwa</div><h2>Dalej</h2>koniec",
         "Tytuł\r\n\r\njeden\r\ndwa\r\n\r\nDalej\r\n\r\nkoniec\r\n"},
        {"lists, nested and numbered",
         "<p>Lista:</p><ul><li>raz</li><li>dwa<ul><li>a</li><li>b</li></ul></li></ul>"
         "<ol start=\"3\"><li>trzy</li><li><p>cztery</p></li></ol>po liście",
         "Lista:\r\n\r\n- raz\r\n- dwa\r\n  - a\r\n  - b\r\n\r\n3. trzy\r\n4. cztery\r\n\r\npo liście\r\n"},
        {"a long list item keeps its indent", "<ul><li>" + Slowa("aaaa", 20) + "</li></ul>",
         "- " + Slowa("aaaa", 15) + "\r\n  " + Slowa("aaaa", 5) + "\r\n"},
        {"links",
         "<p><a href=\"https://example.com/c?x=1&amp;y=2\">cennik</a>, "
         "<a href=\" https://example.com/ \">https://example.com/</a>, "
         "<a href=\"mailto:biuro@example.com\">biuro@example.com</a>, "
         "<a href=\"mailto:biuro@example.com\">napisz</a>, <a href=\"#gora\">do góry</a>, "
         "<a href=\"javascript:void(0)\">nic</a>, <a href=\"https://example.com/logo\"><img src=\"l.png\"></a>, "
         "<a href=\"https://example.com/x\">tu<br></a>.</p>",
         "cennik (https://example.com/c?x=1&y=2), https://example.com/,\r\n"
         "biuro@example.com, napisz (biuro@example.com), do góry, nic,\r\n"
         "https://example.com/logo, tu (https://example.com/x).\r\n"},
        {"entities named, decimal and hexadecimal",
         "&lt;b&gt; &amp; &quot;x&quot; &#261;&#x17C;&#X15B; &oacute;&Oacute; &euro; 5&nbsp;zł &hellip; "
         "&bdquo;cytat&rdquo; a&shy;b",
         "<b> & \"x\" ążś óÓ € 5 zł … „cytat” ab\r\n"},
        {"head, script, style and comments left out",
         "<html><head><title>Tytuł</title><style>p { color: red }</style></head><body>"
         "<script>alert('x')</script><!-- uwaga --><p>Treść</p><style>b{}</style></body></html>",
         "Treść\r\n"},
        {"nested inline tags and a quotation",
         "<div><p>Jan <b>Kowal<i>ski</i></b>, <span> ul.</span> Polna</p>"
         "<blockquote><p>cytat</p><p>dalej</p></blockquote></div>po",
         "Jan Kowalski, ul. Polna\r\n\r\n> cytat\r\n>\r\n> dalej\r\n\r\npo\r\n"},
        {"markup left open", "<p>bez końca<p>drugi <b>pogrubiony</p><div>dalej", 
         "bez końca\r\n\r\ndrugi pogrubiony\r\n\r\ndalej\r\n"},
        {"preformatted text kept", "<p>kod:</p><pre>  a  b\r\n   c</pre>",
         "kod:\r\n\r\n  a  b\r\n   c\r\n"},
        {"tables and images", "<table><tr><td>Jan</td><td>Kowalski</td></tr><tr><th>Ewa</th><td>Nowak</td></tr></table>"
                              "<p><img src=\"x.png\" alt=\"Logo firmy\"> Witamy</p>",
         "Jan Kowalski\r\nEwa Nowak\r\n\r\nLogo firmy Witamy\r\n"},
        {"a page's own character set is not the text's", "<meta charset=\"iso-8859-2\"><p>Łódź</p>", "Łódź\r\n"},
        {"nothing to show", "<p> </p><br><script>x</script>", ""},
        {"empty", "", ""},
    };
    // Each case is checked alone, and the message names the one that fails.
    for (const Przypadek& p : przypadki)
        EXPECT_EQ(TekstZHtml(p.html), p.tekst) << p.opis;
}

TEST(TekstZHtml, LongParagraphsWrapWithinTheWidth)
{
    // 2,000 characters typed without Enter, and a word longer than the
    // limit of SMTP (an address, say), which stays whole on its own line.
    std::string akapit;
    // Appends whole sentences until there are at least 2,000 characters, so the paragraph ends
    // with a space.
    while (Znaki(akapit) < 2000)
        akapit += "Zażółć gęślą jaźń. ";
    // 1,200 bytes, all ASCII, so Znaki gives 1,200 as well.
    const std::string slowo(1200, 'x');
    const std::string tekst = TekstZHtml("<p>" + akapit + "</p><p>przed " + slowo + " po</p>");

    const std::vector<std::string> wiersze = Wiersze(tekst);
    // At least 28 lines, so the paragraph cannot have come out as one or a few overlong lines.
    ASSERT_GT(wiersze.size(), 27u);
    std::string zlaczone;
    for (const std::string& w : wiersze) {
        // The long word alone exceeds the width, so it is left out of both the width check and the
        // rejoining.
        if (w == slowo)
            continue;
        EXPECT_LE(Znaki(w), SzerokoscTekstu) << w;
        // Rejoining with single spaces must give the paragraph back without its trailing space.
        // The blank line between paragraphs adds nothing, so the second paragraph continues after
        // one space.
        zlaczone += (zlaczone.empty() || w.empty() ? "" : " ") + w;
    }
    EXPECT_NE(std::find(wiersze.begin(), wiersze.end(), slowo), wiersze.end());
    // Since the long word is skipped, "przed" and "po" meet. Any word lost, repeated or cut while
    // wrapping breaks this equality.
    EXPECT_EQ(zlaczone, akapit.substr(0, akapit.size() - 1) + " przed po");
}

TEST(TekstZHtml, DeeplyNestedPagesEndWell)
{
    // As deep as the parser goes the text is kept; deeper than any page
    // needs, the parser gives up and so nothing is shown, without a crash.
    for (const auto& [glebokosc, tekst] : {std::pair{250, "środek\r\n"}, std::pair{20000, ""}}) {
        std::string html;
        // Alternates block and inline tags, none of them closed.
        for (int i = 0; i < glebokosc; ++i)
            html += i % 2 ? "<span>" : "<div>";
        EXPECT_EQ(TekstZHtml(html + "środek"), tekst) << glebokosc;
    }
}

} // namespace
