#pragma once
// The parts of a message besides its body: file attachments (TIdAttachment)
// and alternative texts (TIdText), held in a TIdMessageParts collection that
// the message owns.
//
//     TIdAttachment& a = message.Parts.Add<TIdAttachment>("C:\\Dane\\raport.pdf");
//     a.SetDisposition("attachment");          // stored in a.PartHeaders
//     TIdText& t = message.Parts.Add<TIdText>(std::vector<std::string>{"Hej"});
//
// A part's ContentType, ContentTransfer and (attachments) Disposition live
// as lines of its PartHeaders, stored with TIdHeaderList::StoreValue: a long
// value is folded, an empty one removes the line.

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "coders/IdException.h"
#include "coders/IdStream.h"
#include "message/IdHeaderList.h"

LW_DECLARE_EXCEPTION(EIdCanNotCreateMessagePart, EIdException,
                     "TIdMessagePart can not be created.  Use descendant classes. ")

class TIdMessageEncoderInfo;
class TIdMessageParts;

// What follows the last "\", "/" or ":" of a path (the whole path when there
// is none): Windows paths use "\" and drive colons, paths of this system "/".
std::string FileNameOfPath(const std::string& path);

// Base of the part kinds. Constructing it directly raises
// EIdCanNotCreateMessagePart: only TIdAttachment and TIdText are parts.
class TIdMessagePart {
public:
    explicit TIdMessagePart(TIdMessageParts& collection);
    virtual ~TIdMessagePart() = default;
    TIdMessagePart(const TIdMessagePart&) = delete;
    TIdMessagePart& operator=(const TIdMessagePart&) = delete;

    // Lines written after the part's standard header lines.
    TIdHeaderList ExtraHeaders;
    // Holds the part's Content-Type, Content-Transfer-Encoding and
    // Content-Disposition lines.
    TIdHeaderList PartHeaders;
    // Full path of the file behind the part (attachments only).
    std::string SourcePath;

    // PartHeaders' "Content-Type" value (continuation lines joined).
    std::string ContentType() const;
    void SetContentType(const std::string& value);
    // PartHeaders' "Content-Transfer-Encoding" value.
    std::string ContentTransfer() const;
    void SetContentTransfer(const std::string& value);

    // The collection the part was created for.
    TIdMessageParts& Collection() const { return *collection; }

protected:
    struct Descendant {};
    TIdMessagePart(TIdMessageParts& collection, Descendant);

private:
    TIdMessageParts* collection;
};

// A file attached to the message. The file is opened only when the message
// is written.
class TIdAttachment : public TIdMessagePart {
public:
    // SourcePath := path; AttachmentName := what follows the last "\", "/"
    // or ":" of path (the whole path when there is none).
    TIdAttachment(TIdMessageParts& collection, const std::string& path);

    // The file name without its folder, written into the part header and
    // handed to the encoder.
    std::string AttachmentName;

    // PartHeaders' "Content-Disposition" value.
    std::string Disposition() const;
    void SetDisposition(const std::string& value);

    // Encodes the file at SourcePath into the stream with a new encoder of
    // the class that the collection's EncoderInfo names (Filename :=
    // AttachmentName). The encoder is destroyed on every path; errors (the
    // file cannot be opened or read, the stream fails) propagate.
    void EncodeInto(TIdStream& destination);
};

// An alternative text of the message.
class TIdText : public TIdMessagePart {
public:
    explicit TIdText(TIdMessageParts& collection, std::vector<std::string> lines = {});

    std::vector<std::string> TextLines;
};

// The parts of one message, in order. The collection owns them.
class TIdMessageParts {
public:
    // Empty, with AttachmentEncoding "MIME".
    TIdMessageParts();
    ~TIdMessageParts();
    TIdMessageParts(const TIdMessageParts&) = delete;
    TIdMessageParts& operator=(const TIdMessageParts&) = delete;

    // Creates a part of class T (TIdAttachment or TIdText) with this
    // collection as its owner and appends it. The arguments follow the
    // collection in T's constructor. For T = TIdMessagePart the constructor
    // raises EIdCanNotCreateMessagePart and nothing is appended.
    template <class T, class... Args>
    T& Add(Args&&... args)
    {
        static_assert(std::is_base_of_v<TIdMessagePart, T>);
        auto part = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& result = *part;
        items.push_back(std::move(part));
        return result;
    }
    // The collection's add without a part class: creates and returns nothing.
    void AddUntyped() {}

    int Count() const { return static_cast<int>(items.size()); }
    TIdMessagePart& Items(int index) const { return *items.at(static_cast<std::size_t>(index)); }
    TIdMessagePart& operator[](int index) const { return Items(index); }
    // Destroys one part / every part.
    void Delete(int index);
    void Clear() { items.clear(); }

    // The name under which the attachment encoder is registered.
    const std::string& AttachmentEncoding() const { return attachmentEncoding; }
    // Looks the name up in the encoder registry first: an unregistered name
    // raises EIdException "Message encoder not found: <name>" and changes
    // nothing.
    void SetAttachmentEncoding(const std::string& name);
    // The registry entry of AttachmentEncoding; never null.
    TIdMessageEncoderInfo& EncoderInfo() const { return *encoderInfo; }

    // Recounts the three numbers below.
    void TallyParts();
    // As of the last TallyParts: TIdAttachment items; those of them whose
    // ExtraHeaders hold a non-empty "Content-ID"; TIdText items.
    int NumAttachments = 0;
    int NumRelatedParts = 0;
    int NumTextParts = 0;

private:
    std::vector<std::unique_ptr<TIdMessagePart>> items;
    std::string attachmentEncoding;
    TIdMessageEncoderInfo* encoderInfo = nullptr;
};
