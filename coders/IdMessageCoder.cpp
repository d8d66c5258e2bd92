#include "coders/IdMessageCoder.h"

#include <algorithm>

#include "coders/IdMessageCoderMIME.h"

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameTextAscii(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

}  // namespace

void TIdMessageEncoderInfo::PrepareHeaders(TIdMessage&) {}

TIdMessageEncoderList& TIdMessageEncoderList::Instance()
{
    // Created on first use, with the one encoding this program writes; a
    // registration from a static initializer would be dropped by the linker
    // from a static library that nothing else references.
    static TIdMessageEncoderList registry = [] {
        TIdMessageEncoderList list;
        list.entries.emplace_back("MIME", std::make_unique<TIdMessageEncoderInfoMIME>());
        return list;
    }();
    return registry;
}

void TIdMessageEncoderList::RegisterEncoder(const std::string& name,
                                            std::unique_ptr<TIdMessageEncoderInfo> entry)
{
    Instance().entries.emplace_back(name, std::move(entry));
}

TIdMessageEncoderInfo& TIdMessageEncoderList::FindEncoder(const std::string& name)
{
    for (auto& [registered, entry] : Instance().entries)
        if (SameTextAscii(registered, name))
            return *entry;
    throw EIdException("Message encoder not found: " + name);
}

void TIdMessageEncoder::EncodeFile(const std::string& path, TIdStream& destination)
{
    TIdFileStream file(path, TIdFileStream::Mode::OpenRead);
    EncodeStream(file, destination);
}
