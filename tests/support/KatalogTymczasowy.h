#pragma once
// A fresh directory under the system's temporary directory for one test,
// removed with everything in it when the object goes.
//
//   TKatalogTymczasowy tymczasowy{"lw-cli"};   // /tmp/lw-cli-XXXXXX
//   fs::path katalog = tymczasowy.Sciezka();

#include <filesystem>
#include <string>

class TKatalogTymczasowy {
public:
    // Raises std::runtime_error when the directory cannot be made.
    explicit TKatalogTymczasowy(const std::string& przedrostek);
    ~TKatalogTymczasowy();
    TKatalogTymczasowy(const TKatalogTymczasowy&) = delete;
    TKatalogTymczasowy& operator=(const TKatalogTymczasowy&) = delete;

    const std::filesystem::path& Sciezka() const { return sciezka; }

private:
    std::filesystem::path sciezka;
};
