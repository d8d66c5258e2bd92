#pragma once
// Message encoders turn an attachment file into the lines of its MIME part.
// They are found by name in a process-wide registry; a message's parts
// collection looks its encoder up when its AttachmentEncoding is assigned:
//
//     TIdMessageEncoderInfo& info = FindEncoder("mime");   // any case
//     info.PrepareHeaders(message);       // multipart Content-Type
//     std::unique_ptr<TIdMessageEncoder> encoder = info.EncoderClass();
//     encoder->Filename = "raport.pdf";
//     encoder->EncodeFile("/home/jan/raport.pdf", stream);
//
// The registry holds "MIME" (TIdMessageEncoderInfoMIME) from its creation,
// which is the first time anything uses it. TIdTCPStream (coders/IdTCPStream.h)
// is the destination that writes into an SMTP connection.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "coders/IdException.h"
#include "coders/IdStream.h"
#include "smtp/IdComponent.h"

class TIdMessage;
class TIdMessageEncoder;

// Creates a new encoder of one class.
using TIdMessageEncoderClass = std::unique_ptr<TIdMessageEncoder> (*)();

// One registry entry: which encoder to create, and what that encoding needs
// in the message's header.
class TIdMessageEncoderInfo {
public:
    TIdMessageEncoderInfo() = default;
    virtual ~TIdMessageEncoderInfo() = default;
    TIdMessageEncoderInfo(const TIdMessageEncoderInfo&) = delete;
    TIdMessageEncoderInfo& operator=(const TIdMessageEncoderInfo&) = delete;

    // Adjusts the message's header fields before its header is built; the
    // base entry leaves them alone.
    virtual void PrepareHeaders(TIdMessage& message);

    TIdMessageEncoderClass EncoderClass = nullptr;
};

// The registry: names with their entries, in registration order, unsorted
// and without a duplicate check. It owns the entries and lives until the
// program ends.
class TIdMessageEncoderList {
public:
    // Adds a name and its entry; the registry takes ownership.
    static void RegisterEncoder(const std::string& name,
                                std::unique_ptr<TIdMessageEncoderInfo> entry);
    // The first entry whose name matches ignoring case. Throws EIdException
    // "Message encoder not found: " + name when there is none.
    static TIdMessageEncoderInfo& FindEncoder(const std::string& name);

private:
    std::vector<std::pair<std::string, std::unique_ptr<TIdMessageEncoderInfo>>> entries;
    static TIdMessageEncoderList& Instance();
};

inline void RegisterEncoder(const std::string& name, std::unique_ptr<TIdMessageEncoderInfo> entry)
{
    TIdMessageEncoderList::RegisterEncoder(name, std::move(entry));
}
inline TIdMessageEncoderInfo& FindEncoder(const std::string& name)
{
    return TIdMessageEncoderList::FindEncoder(name);
}

// Base of the encoders. Created with no owner, one per attachment and message.
class TIdMessageEncoder : public TIdComponent {
public:
    TIdMessageEncoder() = default;

    // The attachment's file name without its folder; set for every encoding,
    // used by encodings that name the file in their own lines.
    std::string Filename;
    // Unix permissions for encodings that carry them.
    int PermissionCode = 660;

    // Writes the encoded form of the whole source into the destination.
    virtual void EncodeStream(TIdStream& source, TIdStream& destination) = 0;

    // Opens the file for reading without locking it against other programs
    // and encodes it. A file that cannot be opened raises EFOpenError naming
    // it; the file is closed on every path.
    void EncodeFile(const std::string& path, TIdStream& destination);
};
