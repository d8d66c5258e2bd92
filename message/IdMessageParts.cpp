/*
 * Implements the message parts and their collection. A part's content type, transfer encoding and
 * disposition are read from and written to lines of its PartHeaders. An attachment encodes its
 * file through the encoder registered under the collection's AttachmentEncoding. The collection
 * owns its parts, keeps the encoder registry entry and recounts the part kinds on demand.
 */
#include "message/IdMessageParts.h"

#include "coders/IdMessageCoder.h"

std::string FileNameOfPath(const std::string& path)
{
    // Takes the last separator of any kind, so "C:\Dane\raport.pdf" cuts at the final "\" and
    // gives "raport.pdf"; a path without one gives npos, and the whole path is returned.
    const std::size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

TIdMessagePart::TIdMessagePart(TIdMessageParts& owner) : collection(&owner)
{
    // Always throws, so a part can only be built through the protected Descendant overload that
    // the derived constructors call.
    throw EIdCanNotCreateMessagePart();
}

TIdMessagePart::TIdMessagePart(TIdMessageParts& owner, Descendant) : collection(&owner) {}

std::string TIdMessagePart::ContentType() const { return PartHeaders.ValueOf("Content-Type"); }

void TIdMessagePart::SetContentType(const std::string& value)
{
    PartHeaders.StoreValue("Content-Type", value);
}

std::string TIdMessagePart::ContentTransfer() const
{
    return PartHeaders.ValueOf("Content-Transfer-Encoding");
}

void TIdMessagePart::SetContentTransfer(const std::string& value)
{
    PartHeaders.StoreValue("Content-Transfer-Encoding", value);
}

TIdAttachment::TIdAttachment(TIdMessageParts& owner, const std::string& path)
    : TIdMessagePart(owner, Descendant {})
{
    SourcePath = path;
    AttachmentName = FileNameOfPath(path);
}

std::string TIdAttachment::Disposition() const
{
    return PartHeaders.ValueOf("Content-Disposition");
}

void TIdAttachment::SetDisposition(const std::string& value)
{
    PartHeaders.StoreValue("Content-Disposition", value);
}

void TIdAttachment::EncodeInto(TIdStream& destination)
{
    // A fresh encoder for each call, owned by the unique_ptr, so it is destroyed even when
    // EncodeFile throws.
    std::unique_ptr<TIdMessageEncoder> encoder = Collection().EncoderInfo().EncoderClass();
    encoder->Filename = AttachmentName;
    encoder->EncodeFile(SourcePath, destination);
}

TIdText::TIdText(TIdMessageParts& owner, std::vector<std::string> lines)
    : TIdMessagePart(owner, Descendant {}), TextLines(std::move(lines))
{
}

// Done in the constructor so that encoderInfo is set before any part exists; if the lookup throws,
// no collection is built.
TIdMessageParts::TIdMessageParts() { SetAttachmentEncoding("MIME"); }

TIdMessageParts::~TIdMessageParts() = default;

void TIdMessageParts::Delete(int index)
{
    // A negative index converts to a huge size_t and fails this check too, so erase never sees a
    // bad position.
    items.at(static_cast<std::size_t>(index));  // range check, throws std::out_of_range
    items.erase(items.begin() + index);
}

void TIdMessageParts::SetAttachmentEncoding(const std::string& name)
{
    // Lookup comes first: if it throws, neither member changes.
    encoderInfo = &FindEncoder(name);
    attachmentEncoding = name;
}

void TIdMessageParts::TallyParts()
{
    // Reset first, so repeated tallies do not add up.
    NumAttachments = 0;
    NumRelatedParts = 0;
    NumTextParts = 0;
    for (const auto& part : items) {
        if (dynamic_cast<const TIdText*>(part.get())) {
            ++NumTextParts;
        } else if (dynamic_cast<const TIdAttachment*>(part.get())) {
            ++NumAttachments;
            // Parts referred to by Content-ID (RFC 2387) make the message
            // multipart/related.
            if (!part->ExtraHeaders.ValueOf("Content-ID").empty())
                ++NumRelatedParts;
        }
    }
}
