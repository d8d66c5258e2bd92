/*
 * ZapytajPrzedWysylka runs the settings and files check, gathers remarks on the recipients file
 * (UwagiOOdbiorcach) and on characters the chosen encoding would replace (ZnakiDoZastapienia), and
 * asks one question only when there is at least one remark. With repeated addresses it offers
 * three answers (send once per address, send to all, cancel); otherwise it offers two. The default
 * TZgodaNaWysylke, which means send to everyone as listed, is returned whenever nothing is asked.
 */
#include "ui/PrzedWysylka.h"

#include <QStringList>
#include <string>

#include "core/recipients/Odbiorcy.h"
#include "core/recipients/SprawdzeniePrzedWysylka.h"
#include "core/recipients/SprawdzenieOdbiorcow.h"
#include "ui/Komunikaty.h"
#include "ui/Tekst.h"

namespace {
// The help's section about this question.
const QString Rozdzial = QStringLiteral("przed-wysylka");

// The remarks on the recipients file (its bytes), added to uwagi; true when
// some address repeats.
bool UwagiOOdbiorcach(const std::string& plik, QStringList& uwagi)
{
    // The bytes are parsed into a table here and checked the same way the preview does.
    const TSprawdzenieOdbiorcow wynik = SprawdzOdbiorcow(TOdbiorcy::ZPliku(plik));
    if (wynik.BezUwag())
        return false;
    uwagi << ZUtf8(OpisLiczbyOdbiorcow(wynik) + ".");
    // Each kind of problem line gives its count and the list of its lines.
    if (!wynik.PusteLinie.empty())
        uwagi << QStringLiteral("Puste wiersze: %1 (%2).")
                     .arg(wynik.PusteLinie.size())
                     .arg(QString::fromStdString(ListaLinii(wynik.PusteLinie)));
    if (!wynik.BledneLinie.empty())
        uwagi << QStringLiteral("Wiersze bez poprawnego adresu: %1 (%2).")
                     .arg(wynik.BledneLinie.size())
                     .arg(QString::fromStdString(ListaLinii(wynik.BledneLinie)));
    for (const std::string& linia : OpisBlednychLinii(wynik))
        uwagi << QString::fromStdString(linia);
    // Only repeats make the caller ask the three-way question; other remarks return false.
    if (wynik.Powtorzenia.empty())
        return false;
    QStringList adresy;
    // At most five repeats are named. With 7 repeated addresses the line states 7 and lists five,
    // followed by "...".
    for (std::size_t i = 0; i < wynik.Powtorzenia.size() && i < 5; ++i)
        adresy << QStringLiteral("%1 (wiersze %2)")
                      .arg(ZUtf8(wynik.Powtorzenia[i].Adres),
                           QString::fromStdString(ListaLinii(wynik.Powtorzenia[i].Linie)));
    if (wynik.Powtorzenia.size() > 5)
        adresy << QStringLiteral("...");
    uwagi << QStringLiteral("Adresy powtórzone: %1 - %2.")
                 .arg(wynik.Powtorzenia.size())
                 .arg(adresy.join(QStringLiteral("; ")));
    return true;
}

// What the chosen character set cannot carry would be replaced: the
// characters, each whole (a pair of surrogates as one), in the order they
// first appear.
QStringList ZnakiDoZastapienia(const TKonfigData& ustawienia, const QString& temat, const QString& tresc)
{
    // Subject, body and (when it is attached) the signature are checked as one text joined by
    // newlines.
    QString tekst = temat + QLatin1Char('\n') + tresc;
    if (ustawienia.DolaczajSygnature)
        tekst += QLatin1Char('\n') + ZUtf8(ustawienia.Sygnatura);
    const QString znaki = ZnakiZastepowane(tekst, ZUtf8(NazwaKodowania(ustawienia.Kodowanie)));
    QStringList lista;
    for (qsizetype i = 0; i < znaki.size();) {
        // A high surrogate with another character after it is taken with that character as one
        // pair; a lone one at the end is taken alone.
        const qsizetype dlugosc = znaki.at(i).isHighSurrogate() && i + 1 < znaki.size() ? 2 : 1;
        lista << znaki.mid(i, dlugosc);
        i += dlugosc;
    }
    return lista;
}
} // namespace

TZgodaNaWysylke ZapytajPrzedWysylka(QWidget* okno, const TKonfigData& ustawienia, const TDolaczData& dolacz,
                                    const QString& temat, const QString& tresc)
{
    const TSprawdzeniePrzedWysylka sprawdzenie = SprawdzPrzedWysylka(ustawienia, dolacz);
    // A refused check returns the default (send, not once per address), leaving the refusal to the
    // run.
    if (sprawdzenie.Blad)
        return {};
    QStringList uwagi;
    // Without a list there are no recipient remarks, and UwagiOOdbiorcach is not called.
    const bool powtorzenia = sprawdzenie.Lista && UwagiOOdbiorcach(*sprawdzenie.Lista, uwagi);
    const QStringList znaki = ZnakiDoZastapienia(ustawienia, temat, tresc);
    if (!znaki.isEmpty())
        uwagi << QStringLiteral("Te znaki zostaną zastąpione: %1; wysłać?").arg(znaki.join(QStringLiteral(" ")));
    // Nothing to say: the run goes ahead without a question.
    if (uwagi.isEmpty())
        return {};

    if (powtorzenia) {
        if (znaki.isEmpty())
            uwagi << QStringLiteral("Wysłać każdemu adresowi tylko raz?");
        const int odpowiedz = ZadajPytanie(okno, QStringLiteral("Przed wysłaniem"), uwagi.join(QLatin1Char('\n')),
                                           {QStringLiteral("Wyślij każdemu &raz"),
                                            QStringLiteral("Wyślij &wszystkim"), QStringLiteral("Anuluj")},
                                           0, Rozdzial);
        // Answer 0 sends once per address and 1 sends to all; any other answer, Anuluj included,
        // gives Wyslac false.
        return {odpowiedz == 0 || odpowiedz == 1, odpowiedz == 0};
    }
    if (znaki.isEmpty())
        uwagi << QStringLiteral("Wysłać?");
    const bool wyslac = ZadajPytanie(okno, QStringLiteral("Przed wysłaniem"), uwagi.join(QLatin1Char('\n')),
                                     {QStringLiteral("&Wyślij"), QStringLiteral("Anuluj")}, 0, Rozdzial)
                        == 0;
    return {wyslac, false};
}
