#include "coders/IdMessageCoder.h"

#include "coders/IdGlobal.h"
#include "coders/IdMessageCoderMIME.h"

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
