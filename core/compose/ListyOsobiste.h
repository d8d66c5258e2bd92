#pragma once
// A personal mailing: the subject, body and signature as templates whose
// fields (see Pola.h) are filled for each recipient of the table.
//
//     TListyOsobiste listy(konfig, temat, tresc, odbiorcy);
//     if (listy.Osobiste()) { ... listy.Sprawdz() before anything is sent ...
//         PrzygotujWiadomosc(list, ...);            // once: everything shared
//         listy.Ustaw(list, n);                     // per recipient
//
// A mailing without fields never needs this: its one message is built once
// and only its recipients change.

#include <cstddef>
#include <string>
#include <vector>

#include "core/recipients/Odbiorcy.h"
#include "core/recipients/Pola.h"
#include "core/settings/Ustawienia.h"

class TIdMessage;

// Whether a mailing of these texts has fields at all (the signature counts
// when it is sent, the text beside an HTML body when that is sent): only
// then is the recipients file needed before a run.
bool MaPola(const TKonfigData& konfig, const std::string& temat, const std::string& tresc,
            const std::string& tekstObok = {});

class TListyOsobiste {
public:
    // konfig and odbiorcy are borrowed and must outlive the object.
    // tekstObok: the plain-text version of an HTML body (see
    // TGlownaData::TekstObok), used only when konfig sends one.
    TListyOsobiste(const TKonfigData& konfig, const std::string& temat, const std::string& tresc,
                   const TOdbiorcy& odbiorcy, const std::string& tekstObok = {});

    // True when the subject, the body, the text beside it or the signature
    // sent has a field.
    bool Osobiste() const { return osobiste; }
    // Unknown fields and missing values, for the check before a run.
    std::vector<TBladPola> Sprawdz() const;

    // Subject, body and recipients of message list for row wiersz; the rest
    // of the message is what PrzygotujWiadomosc left there.
    void Ustaw(TIdMessage& list, std::size_t wiersz) const;
    // Only the subject and the body (nothing at all without fields).
    void UstawTekst(TIdMessage& list, std::size_t wiersz) const;

    // The texts of row wiersz without a message: for a preview.
    std::string Temat(std::size_t wiersz) const;
    std::string Tresc(std::size_t wiersz) const;
    // The signature sent ("" when none is).
    std::string Sygnatura(std::size_t wiersz) const;
    // The text version written beside an HTML body, values as they stand
    // ("" when there is none).
    std::string TekstObok(std::size_t wiersz) const;

private:
    const TKonfigData& konfig;
    const TOdbiorcy& odbiorcy;
    TSzablon temat;
    TSzablon tresc;
    TSzablon sygnatura;
    TSzablon tekstObok;
    TWstawianie wTresci;
    bool osobiste;
};
