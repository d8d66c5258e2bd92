/*
 * Classifies status texts by their fixed beginnings and appends them to the status list with the
 * icon for their kind; the kind is also stored in each item's Qt::UserRole data so that a later
 * line can re-mark the one before it.
 */
#include "ui/WygladStatusu.h"

#include <QListWidget>
#include <QStyle>
#include <string_view>

#include "core/Komunikaty.h"
#include "core/KomunikatyPolaczenia.h"

namespace {
// Beginnings of the lines that say something failed, and of the lines that
// name why.
constexpr const char* Porazki[] = {
    Komunikat::NieUdaloSiePolaczyc, Komunikat::AutoryzacjaNieudana, Komunikat::WiadomoscNieWyslana,
    Komunikat::ListaNieodczytana, Komunikat::WpisNieudany, Komunikat::RozlaczenieNieudane,
    Komunikat::PlikWynikowNieudany, Komunikat::BlokadaNieudana, Komunikat::WynikiNieZapisane,
    Komunikat::OdmowaNadawcy, Komunikat::WysylkaTrwa, Komunikat::BezSmtpUtf8, Komunikat::PolaNiewypelnione,
    Komunikat::Blad, Komunikat::BladPolaczenia, Komunikat::LimitCzasu, Komunikat::SerwerZamknal,
    Komunikat::OdpowiedzZaDluga, Komunikat::WierszOdpowiedziZaDlugi, Komunikat::CertyfikatOdrzucony,
    Komunikat::StaryProtokol, Komunikat::BrakStartTls, Komunikat::DanePrzedSzyfrowaniem,
    Komunikat::BladSzyfrowania, Komunikat::TokenNieudany, Komunikat::HasloBezSzyfrowaniaOdmowa,
};

bool ZaczynaSie(std::string_view tekst, std::string_view poczatek)
{
    // substr clips to the text's length, so a text shorter than the beginning just compares
    // unequal.
    return tekst.substr(0, poczatek.size()) == poczatek;
}

QIcon Ikona(const QListWidget* lista, TRodzajLinii rodzaj)
{
    switch (rodzaj) {
    case TRodzajLinii::Porazka:
        return lista->style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, lista);
    case TRodzajLinii::Odroczenie:
        return lista->style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, lista);
    case TRodzajLinii::Zwykla:
        // A plain line gets an empty QIcon, so no icon is drawn.
        break;
    }
    return QIcon();
}

void Oznacz(QListWidget* lista, QListWidgetItem* linia, TRodzajLinii rodzaj)
{
    linia->setData(Qt::UserRole, static_cast<int>(rodzaj));
    linia->setIcon(Ikona(lista, rodzaj));
}
} // namespace

TRodzajLinii RodzajLinii(const std::string& tekst)
{
    // The server's reply: a 4xx code puts the message off (RFC 5321, 4.2.1),
    // a 5xx refuses it for good.
    if (ZaczynaSie(tekst, Komunikat::OdpowiedzSerwera)) {
        // The code is whatever follows the reply prefix: for a reply ending in "421 ..." it is
        // "421 ...", which starts with "4" and so marks a deferral.
        const std::string_view kod = std::string_view(tekst).substr(std::string_view(Komunikat::OdpowiedzSerwera).size());
        if (ZaczynaSie(kod, "4"))
            return TRodzajLinii::Odroczenie;
        // Any other reply, such as 250, stays plain.
        return ZaczynaSie(kod, "5") ? TRodzajLinii::Porazka : TRodzajLinii::Zwykla;
    }
    // Reply lines are settled above, so they are never matched against the failure beginnings.
    if (ZaczynaSie(tekst, Komunikat::PonownaProba))
        return TRodzajLinii::Odroczenie;
    for (const char* poczatek : Porazki)
        if (ZaczynaSie(tekst, poczatek))
            return TRodzajLinii::Porazka;
    return TRodzajLinii::Zwykla;
}

void DodajLinie(QListWidget* lista, const QString& tekst, TRodzajLinii rodzaj)
{
    // A deferral straight after a failure line re-marks that failure as a deferral too; the last
    // item's kind is read back from Qt::UserRole.
    if (rodzaj == TRodzajLinii::Odroczenie && lista->count() > 0) {
        QListWidgetItem* poprzednia = lista->item(lista->count() - 1);
        if (poprzednia->data(Qt::UserRole).toInt() == static_cast<int>(TRodzajLinii::Porazka))
            Oznacz(lista, poprzednia, TRodzajLinii::Odroczenie);
    }
    // Giving the list as parent appends the item at the end and hands its ownership to the list.
    auto* linia = new QListWidgetItem(tekst, lista);
    Oznacz(lista, linia, rodzaj);
}
