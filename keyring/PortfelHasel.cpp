/*
 * Keeps the SMTP password of one server and user in a Secret Service keyring through libsecret's
 * blocking calls, all under one schema whose two attributes are the server and the user. Each
 * keyring call first asks JestPortfel, so without a session bus nothing is tried. Any error is
 * freed and dropped, and a failed lookup counts as no password. UzupelnijHaslo fills a read
 * configuration from the keyring; PrzeniesHasloDoPortfela, run before saving, stores or removes
 * the password and sets HasloWPortfelu to match.
 */
#include "keyring/PortfelHasel.h"

#include <cstdlib>
#include <libsecret/secret.h>
#include <sys/stat.h>


namespace {

// Items of this schema belong to Listowiec; the attributes name the
// account, so that each server and user has its own.
const SecretSchema* Schemat()
{
    // Static, so the pointer handed to every libsecret call stays valid; the entry with a null
    // name ends the attribute list.
    static const SecretSchema schemat = {
        "pl.listowiec.HasloSMTP",
        SECRET_SCHEMA_NONE,
        {
            {"serwer", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"uzytkownik", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &schemat;
}

// libsecret's errors say nothing the user can act on here: a keyring that
// does not answer is the same as none.
void Zwolnij(GError* blad)
{
    if (blad)
        g_error_free(blad);
}

} // namespace

bool JestPortfel()
{
    const char* adres = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (adres && adres[0])
        return true;
    const char* katalog = std::getenv("XDG_RUNTIME_DIR");
    // An empty or relative runtime directory is refused rather than resolved against the working
    // directory.
    if (!katalog || katalog[0] != '/')
        return false;
    struct stat st{};
    // Only a socket counts: a plain file named bus gives false.
    return ::stat((std::string(katalog) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

std::optional<std::string> OdczytajHaslo(const std::string& serwer, const std::string& uzytkownik)
{
    if (!JestPortfel())
        return std::nullopt;
    GError* blad = nullptr;
    // The variadic attribute pairs end with nullptr; they are the same pairs ZapiszHaslo stores
    // under, so a lookup finds that item.
    gchar* haslo = secret_password_lookup_sync(Schemat(), nullptr, &blad, "serwer", serwer.c_str(),
                                               "uzytkownik", uzytkownik.c_str(), nullptr);
    Zwolnij(blad);
    if (!haslo)
        return std::nullopt;
    std::string wynik = haslo;
    secret_password_free(haslo);
    return wynik;
}

bool ZapiszHaslo(const std::string& serwer, const std::string& uzytkownik, const std::string& haslo)
{
    if (!JestPortfel())
        return false;
    const std::string etykieta = "Listowiec: " + uzytkownik + "@" + serwer;
    GError* blad = nullptr;
    const gboolean udane = secret_password_store_sync(
        Schemat(), SECRET_COLLECTION_DEFAULT, etykieta.c_str(), haslo.c_str(), nullptr, &blad,
        "serwer", serwer.c_str(), "uzytkownik", uzytkownik.c_str(), nullptr);
    Zwolnij(blad);
    return udane;
}

void UsunHaslo(const std::string& serwer, const std::string& uzytkownik)
{
    if (!JestPortfel())
        return;
    GError* blad = nullptr;
    secret_password_clear_sync(Schemat(), nullptr, &blad, "serwer", serwer.c_str(), "uzytkownik",
                               uzytkownik.c_str(), nullptr);
    Zwolnij(blad);
}

bool UzupelnijHaslo(TKonfigData& konfig)
{
    // Without the flag the settings file itself held the password, so there is nothing to fetch
    // and the call succeeds.
    if (!konfig.HasloWPortfelu)
        return true;
    std::optional<std::string> haslo = OdczytajHaslo(konfig.Serwer, konfig.Uzytkownik);
    // On failure konfig.Haslo is left as it was.
    if (!haslo)
        return false;
    konfig.Haslo = std::move(*haslo);
    return true;
}

void PrzeniesHasloDoPortfela(TKonfigData& konfig)
{
    // A stored item is removed only when the flag says one exists; the flag is cleared either way.
    if (konfig.Haslo.empty()) {
        if (konfig.HasloWPortfelu)
            UsunHaslo(konfig.Serwer, konfig.Uzytkownik);
        konfig.HasloWPortfelu = false;
        return;
    }
    // The flag follows the store result: with no bus or a failed store it is false, and the
    // password stays in konfig for the file to keep.
    konfig.HasloWPortfelu = ZapiszHaslo(konfig.Serwer, konfig.Uzytkownik, konfig.Haslo);
}
