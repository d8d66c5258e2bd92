#pragma once
// Sends n messages ("odbiorca0@example.com" ...) through a run's connections
// and finishes them: how many every address took.

#include <cstdint>
#include <string>
#include <vector>

#include "core/connection/Polaczenia.h"
#include "message/IdMessage.h"

inline int WyslijPrzezPolaczenia(TPolaczenia& polaczenia, int n)
{
    TIdMessage list;
    list.From.Address = "biuro@example.com";
    list.Body = {"Dzien dobry"};
    int wyslane = 0;
    auto zapisz = [&](const std::vector<TDeliveryOutcome>& wyniki) {
        for (const TDeliveryOutcome& o : wyniki)
            wyslane += o.AllSent();
    };
    for (int i = 0; i < n; ++i) {
        list.Recipients.SetAddressesText("odbiorca" + std::to_string(i) + "@example.com");
        zapisz(polaczenia.Zlec(list, static_cast<uint64_t>(i + 1)));
    }
    zapisz(polaczenia.Zamknij());
    return wyslane;
}
