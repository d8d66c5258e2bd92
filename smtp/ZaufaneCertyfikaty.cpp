#include "smtp/ZaufaneCertyfikaty.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <future>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace {

// What OpenSSL's default paths hold now, as far as the roots read from them
// can differ: the paths, and a digest of the bundle file's bytes and of the
// names of each certificate directory's entries (OpenSSL takes a list of
// directories, separated as PATH is; a root added to one or taken from it
// adds or removes a link). By content rather than by times on disk, which
// move in steps too coarse to tell a file rewritten in place, to the same
// size, just after it was read.
struct TZrodlo {
    std::string plik, katalogi;
    std::array<unsigned char, 32> odcisk{};
    bool operator==(const TZrodlo&) const = default;
};

std::string Sciezka(const char* zmienna, const char* domyslna)
{
    const char* wartosc = std::getenv(zmienna);
    return wartosc ? wartosc : domyslna;
}

void DodajPlik(EVP_MD_CTX* skrot, const std::string& sciezka)
{
    std::FILE* plik = std::fopen(sciezka.c_str(), "rb");
    if (plik == nullptr) {
        EVP_DigestUpdate(skrot, "-", 1);
        return;
    }
    char bufor[65536];
    std::size_t n;
    while ((n = std::fread(bufor, 1, sizeof bufor, plik)) > 0)
        EVP_DigestUpdate(skrot, bufor, n);
    std::fclose(plik);
}

void DodajKatalog(EVP_MD_CTX* skrot, const std::string& sciezka)
{
    std::vector<std::string> wpisy;
    if (DIR* katalog = ::opendir(sciezka.c_str())) {
        while (const dirent* wpis = ::readdir(katalog))
            wpisy.push_back(std::string(wpis->d_name) + '/' + std::to_string(wpis->d_ino));
        ::closedir(katalog);
    }
    std::sort(wpisy.begin(), wpisy.end());
    for (const std::string& wpis : wpisy)
        EVP_DigestUpdate(skrot, wpis.c_str(), wpis.size() + 1);
    EVP_DigestUpdate(skrot, "\n", 1);
}

TZrodlo BiezaceZrodlo()
{
    TZrodlo zrodlo;
    zrodlo.plik = Sciezka(X509_get_default_cert_file_env(), X509_get_default_cert_file());
    zrodlo.katalogi = Sciezka(X509_get_default_cert_dir_env(), X509_get_default_cert_dir());
    EVP_MD_CTX* skrot = EVP_MD_CTX_new();
    if (skrot == nullptr || EVP_DigestInit_ex(skrot, EVP_sha256(), nullptr) != 1) {
        EVP_MD_CTX_free(skrot);
        throw std::bad_alloc();
    }
    DodajPlik(skrot, zrodlo.plik);
    std::size_t poczatek = 0;
    while (true) {
        const std::size_t koniec = zrodlo.katalogi.find(':', poczatek);
        DodajKatalog(skrot, zrodlo.katalogi.substr(poczatek, koniec - poczatek));
        if (koniec == std::string::npos)
            break;
        poczatek = koniec + 1;
    }
    EVP_DigestFinal_ex(skrot, zrodlo.odcisk.data(), nullptr);
    EVP_MD_CTX_free(skrot);
    return zrodlo;
}

std::shared_ptr<X509_STORE> Wczytaj()
{
    try {
        X509_STORE* magazyn = X509_STORE_new();
        if (magazyn == nullptr)
            return nullptr;
        std::shared_ptr<X509_STORE> wynik(magazyn, X509_STORE_free);
        // A default path that does not exist is no error, as for
        // SSL_CTX_set_default_verify_paths; this thread's error queue is its own.
        X509_STORE_set_default_paths(magazyn);
        ERR_clear_error();
        return wynik;
    } catch (const std::exception&) {
        return nullptr;   // the connection then reads the roots itself
    }
}

using TMagazyn = std::shared_future<std::shared_ptr<X509_STORE>>;

struct TPamiec {
    TPamiec()
    {
        // OpenSSL frees its state at exit; initialised before this object,
        // it does so after this object's destructor has let go of the store
        // (and waited for a reading still under way).
        OPENSSL_init_ssl(0, nullptr);
    }
    std::mutex mutex;
    TZrodlo zrodlo;
    TMagazyn magazyn;
};

// A store that could not be made is not kept: the next connection tries again.
bool Nieudany(const TMagazyn& magazyn)
{
    return magazyn.wait_for(std::chrono::seconds(0)) == std::future_status::ready && !magazyn.get();
}

TMagazyn Biezacy(std::launch sposob)
{
    static TPamiec pamiec;
    TZrodlo zrodlo = BiezaceZrodlo();
    // Declared before the lock, so released after it: dropping a reading
    // still under way waits for it, and nobody else need wait meanwhile.
    TMagazyn poprzedni;
    std::lock_guard<std::mutex> blokada(pamiec.mutex);
    if (!pamiec.magazyn.valid() || !(pamiec.zrodlo == zrodlo) || Nieudany(pamiec.magazyn)) {
        TMagazyn nowy = std::async(sposob, Wczytaj).share();
        poprzedni = std::exchange(pamiec.magazyn, std::move(nowy));
        pamiec.zrodlo = std::move(zrodlo);
    }
    return pamiec.magazyn;
}

} // namespace

std::shared_ptr<X509_STORE> ZaufaneCertyfikaty()
{
    try {
        // Read here when nobody started it earlier: by the first to wait.
        return Biezacy(std::launch::deferred).get();
    } catch (const std::exception&) {
        return nullptr;   // the connection then reads the roots itself
    }
}

void WczytajZaufaneCertyfikatyWTle()
{
    try {
        Biezacy(std::launch::async);
    } catch (const std::exception&) {
        // No thread to spare, say: the store is read when it is needed.
    }
}
