#include "smtp/ZaufaneCertyfikaty.h"

#include <cstdlib>
#include <future>
#include <mutex>
#include <string>
#include <sys/stat.h>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace {

// A file or directory as far as a change to it shows from outside.
struct TStanPliku {
    dev_t urzadzenie = 0;
    ino_t wezel = 0;
    off_t rozmiar = 0;
    long long zmiana = 0;    // ns; ctime too, for a copy that kept the mtime
    long long status = 0;
    bool operator==(const TStanPliku&) const = default;
};

TStanPliku Stan(const std::string& sciezka)
{
    struct stat s {};
    if (::stat(sciezka.c_str(), &s) != 0)
        return {};
    return {s.st_dev, s.st_ino, s.st_size, s.st_mtim.tv_sec * 1000000000LL + s.st_mtim.tv_nsec,
            s.st_ctim.tv_sec * 1000000000LL + s.st_ctim.tv_nsec};
}

// Where OpenSSL's default paths point now, and what is there.
struct TZrodlo {
    std::string plik, katalog;
    TStanPliku stanPliku, stanKatalogu;
    bool operator==(const TZrodlo&) const = default;
};

std::string Sciezka(const char* zmienna, const char* domyslna)
{
    const char* wartosc = std::getenv(zmienna);
    return wartosc ? wartosc : domyslna;
}

TZrodlo BiezaceZrodlo()
{
    TZrodlo zrodlo;
    zrodlo.plik = Sciezka(X509_get_default_cert_file_env(), X509_get_default_cert_file());
    zrodlo.katalog = Sciezka(X509_get_default_cert_dir_env(), X509_get_default_cert_dir());
    zrodlo.stanPliku = Stan(zrodlo.plik);
    // A root added to the directory adds a link to it, which changes it.
    zrodlo.stanKatalogu = Stan(zrodlo.katalog);
    return zrodlo;
}

std::shared_ptr<X509_STORE> Wczytaj()
{
    X509_STORE* magazyn = X509_STORE_new();
    if (magazyn == nullptr)
        return nullptr;
    // A default path that does not exist is no error, as for
    // SSL_CTX_set_default_verify_paths; this thread's error queue is its own.
    X509_STORE_set_default_paths(magazyn);
    ERR_clear_error();
    return std::shared_ptr<X509_STORE>(magazyn, X509_STORE_free);
}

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
    std::shared_future<std::shared_ptr<X509_STORE>> magazyn;
};

std::shared_future<std::shared_ptr<X509_STORE>> Biezacy(std::launch sposob)
{
    static TPamiec pamiec;
    TZrodlo zrodlo = BiezaceZrodlo();
    std::lock_guard<std::mutex> blokada(pamiec.mutex);
    if (!pamiec.magazyn.valid() || !(pamiec.zrodlo == zrodlo)) {
        pamiec.magazyn = std::async(sposob, Wczytaj).share();
        pamiec.zrodlo = std::move(zrodlo);
    }
    return pamiec.magazyn;
}

} // namespace

std::shared_ptr<X509_STORE> ZaufaneCertyfikaty()
{
    // Read here when nobody started it earlier: by the first to wait.
    return Biezacy(std::launch::deferred).get();
}

void WczytajZaufaneCertyfikatyWTle()
{
    try {
        Biezacy(std::launch::async);
    } catch (const std::system_error&) {
        // No thread to spare: the store is read when it is needed.
    }
}
