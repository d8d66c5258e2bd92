#include "ui/WidokOkna.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QUrl>
#include <filesystem>
#include <system_error>

#include "regional/CzasUzytkownika.h"
#include "core/files/ZapisPliku.h"
#include "ui/Dzwiek.h"
#include "ui/Edytor.h"
#include "ui/Komunikaty.h"
#include "ui/Konfiguracja.h"
#include "ui/Tekst.h"
#include "ui/WygladStatusu.h"

namespace {
const QString TytulWynikow = QStringLiteral("Wyniki wysyłki");
} // namespace

void TGlowna::TWidok::DodajDoStatusu(const std::string& tekst, bool czas)
{
    const std::string linia = LiniaStatusu(tekst, czas, CzasDlugiUzytkownika());
    DodajLinie(okno.Stan, ZUtf8(linia), RodzajLinii(tekst));
    okno.Stan->scrollToBottom();
}

void TGlowna::TWidok::WyczyscStatus()
{
    okno.Stan->clear();
}

void TGlowna::TWidok::UstawPostep(int pozycja)
{
    okno.Postep->setValue(pozycja);
}

void TGlowna::TWidok::UstawMaksimumPostepu(int maksimum)
{
    okno.Postep->setMaximum(maksimum);
    // An empty list still shows an empty bar rather than a busy one.
    if (maksimum == 0)
        okno.Postep->setMaximum(1);
}

void TGlowna::TWidok::WlaczEdytory(bool wlaczone)
{
    okno.Temat->setEnabled(wlaczone);
    okno.Tresc->setEnabled(wlaczone);
}

void TGlowna::TWidok::PrzeniesFokusNaStatus()
{
    okno.Stan->setFocus();
}

std::string TGlowna::TWidok::Temat() const
{
    return DoUtf8(okno.Temat->text());
}

std::string TGlowna::TWidok::Tresc() const
{
    return DoUtf8(TekstEdytora(okno.Tresc));
}

void TGlowna::TWidok::PokazBlad(const std::string& tytul, const std::string& tekst)
{
    // The texts break their lines with LF CR; a message box wants LF.
    QString wiersze = ZUtf8(tekst);
    wiersze.remove(QLatin1Char('\r'));
    PokazKomunikat(&okno, TRodzajKomunikatu::Blad, ZUtf8(tytul), wiersze);
}

std::string TGlowna::TWidok::DataDluga() const
{
    return DataDlugaUzytkownika();
}

std::string TGlowna::TWidok::CzasDlugi() const
{
    return CzasDlugiUzytkownika();
}

void TGlowna::TWidok::ObsluzZdarzenia()
{
    // Against a fast server the network waits never go idle, so the pump
    // would never run; this keeps the window (and "Przerwij") answering at
    // the run's fixed intervals.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TGlowna::TWidok::ZaproponujWyniki(const std::string& sciezka)
{
    // Closed during the run: the window is on its way out.
    if (okno.zamykanieWTrakcie)
        return;
    const QString plik = QFile::decodeName(QByteArray::fromStdString(sciezka));
    const int odpowiedz = ZadajPytanie(
        &okno, TytulWynikow,
        QStringLiteral("Nie wszyscy adresaci otrzymali wiadomość. Wynik każdego wiersza listy "
                       "zapisano w pliku:\n%1\n\nOtworzyć ten plik?")
            .arg(plik),
        {QStringLiteral("&Otwórz"), QStringLiteral("&Nie")}, 0, QStringLiteral("wyniki"));
    if (odpowiedz == 0)
        okno.OtworzAdres(QUrl::fromLocalFile(plik), [this, plik] { NieOtwartoWynikow(plik); });
}

void TGlowna::TWidok::NieOtwartoWynikow(const QString& plik)
{
    // Nothing on this desktop opens CSV files (or it would not start): the
    // path is what the user needs to open it some other way.
    const int odpowiedz = ZadajPytanie(
        &okno, TytulWynikow,
        QStringLiteral("Nie udało się otworzyć pliku wyników: w systemie nie ma programu, który otwiera "
                       "pliki CSV, albo nie dało się go uruchomić.\n\nPlik wyników:\n%1\n\n"
                       "Można go otworzyć np. w arkuszu kalkulacyjnym.")
            .arg(QDir::toNativeSeparators(plik)),
        {QStringLiteral("&Kopiuj ścieżkę"), QStringLiteral("Otwórz &folder"), QStringLiteral("&Zamknij")}, 0,
        QStringLiteral("wyniki"));
    if (odpowiedz == 0) {
        QGuiApplication::clipboard()->setText(QDir::toNativeSeparators(plik));
    } else if (odpowiedz == 1) {
        const QString folder = QFileInfo(plik).absolutePath();
        okno.OtworzAdres(QUrl::fromLocalFile(folder), [this, folder] {
            PokazKomunikat(&okno, TRodzajKomunikatu::Blad, TytulWynikow,
                           QStringLiteral("Nie udało się otworzyć folderu:\n%1").arg(QDir::toNativeSeparators(folder)));
        });
    }
}

bool TGlowna::TWidok::ZaufajCertyfikatowi(const std::string& serwer, int port,
                                          const TCertyfikatSerwera& certyfikat, const std::string& powod)
{
    if (!okno.konfig)
        return false;
    // Only the user can tell their own server's certificate from an
    // impostor's: the fingerprint is there to be compared.
    const int odpowiedz = ZadajPytanie(
        &okno, QStringLiteral("Certyfikat serwera"),
        QStringLiteral("Certyfikat serwera %1 (port %2) nie przeszedł sprawdzenia: %3.\n\n"
                       "Podmiot: %4\nWystawca: %5\nOdcisk SHA-256:\n%6\n\n"
                       "Ufać temu certyfikatowi przy następnych wysyłkach do tego serwera? "
                       "Zrób to tylko wtedy, gdy odcisk zgadza się z tym, który podał "
                       "administrator serwera. Inny certyfikat nadal zostanie odrzucony.")
            .arg(ZUtf8(serwer))
            .arg(port)
            .arg(ZUtf8(powod), QString::fromStdString(certyfikat.Podmiot),
                 QString::fromStdString(certyfikat.Wystawca), QString::fromStdString(certyfikat.Odcisk)),
        // Enter must not trust a certificate nobody has compared.
        {QStringLiteral("&Ufaj temu certyfikatowi"), QStringLiteral("&Nie ufaj")}, 1, QStringLiteral("szyfrowanie"));
    return odpowiedz == 0 && okno.konfig->ZaufajCertyfikatowi({serwer, port, certyfikat.Odcisk});
}

TWidokWysylki::TWznowienie TGlowna::TWidok::ZapytajOWznowienie(std::size_t wyslano, std::size_t pozostalo)
{
    const int odpowiedz = ZadajPytanie(
        &okno, QStringLiteral("Wznowienie wysyłki"),
        QStringLiteral("Poprzednia wysyłka tej wiadomości do tej samej listy została przerwana.\n"
                       "Wiadomość otrzymało już %1 adresatów, pozostało %2.")
            .arg(wyslano)
            .arg(pozostalo),
        {QStringLiteral("Tylko &pozostałym"), QStringLiteral("&Wszystkim od nowa"), QStringLiteral("&Anuluj")},
        0, QStringLiteral("wznowienie"));
    return odpowiedz == 0 ? TWznowienie::Reszta : odpowiedz == 1 ? TWznowienie::Wszyscy : TWznowienie::Anuluj;
}

TWidokWysylki::TWznowienie TGlowna::TWidok::ZapytajOUkonczonej(const std::string& kiedy)
{
    // The run that sent it was cut off after its last message (during its
    // goodbye to the server), so it left no mark of its end.
    const int odpowiedz = ZadajPytanie(
        &okno, QStringLiteral("Wysyłka już wykonana"),
        QStringLiteral("Ta wysyłka została już wykonana do końca (%1).\n"
                       "Wysłać ją ponownie do wszystkich?")
            .arg(ZUtf8(kiedy)),
        // Enter must not send the whole mailing a second time.
        {QStringLiteral("&Wyślij ponownie"), QStringLiteral("&Anuluj")}, 1, QStringLiteral("wznowienie"));
    return odpowiedz == 0 ? TWznowienie::Wszyscy : TWznowienie::Anuluj;
}

bool TGlowna::TWidok::ZapytajONiepewnych(const std::vector<std::string>& linie)
{
    // The connection broke after their message had left and before the
    // server confirmed it: they may have it already.
    QString lista;
    for (std::size_t i = 0; i < linie.size() && i < 20; ++i)
        lista += QStringLiteral("\n") + ZUtf8(linie[i]);
    if (linie.size() > 20)
        lista += QStringLiteral("\n…");
    return ZadajPytanie(&okno, QStringLiteral("Adresaci niepewni"),
                        QStringLiteral("Nie wiadomo, czy ci adresaci otrzymali wiadomość "
                                       "(połączenie zerwało się przed potwierdzeniem):%1\n\n"
                                       "Wysłać im ją ponownie?")
                            .arg(lista),
                        // Enter leaves them be: no second copy unasked.
                        {QStringLiteral("&Tak"), QStringLiteral("&Nie")}, 1, QStringLiteral("wznowienie"))
           == 0;
}

void TGlowna::TWidok::OdtworzDzwiek(const std::string& sciezka)
{
    // A sound of the user's own beside the settings wins over the one
    // installed with the program.
    std::filesystem::path plik = SciezkaPliku(sciezka);
    std::filesystem::path wlasny = okno.katalogUstawien / plik.filename();
    std::error_code blad;
    if (std::filesystem::is_regular_file(wlasny, blad))
        plik = wlasny;
    okno.dzwiek->Graj(QUrl::fromLocalFile(NaQString(plik)));
}
