"""Reads messages (the bytes an SMTP server stores, dot-stuffing already
undone) from the files named on the command line and prints what an
independent MIME parser makes of each, one "key=value" line each, every
message starting with a line "message=<n>":

  defect=<text>        every defect found in the message, its parts or headers
  header=<hex>         each header name, in order (hex of ASCII)
  subject=<hex>        decoded Subject, re-encoded as Windows-1250
  from=<hex>           display name of From, Windows-1250
  to=<hex>             display names of To, one line each
  fromew=<hex>         display names of From and To as RFC 2047 6.2 reads
  toew=<hex>           them (see rfc2047_names), UTF-8
  type=<text>          content type of each leaf part, in order
  charset=<text>       its charset parameter (or "none")
  payload=<hex>        its transfer-decoded bytes
  text=<hex>           for text parts: the decoded text as Windows-1250
  text8=<hex>          the same as UTF-8 (subject8, from8, to8 likewise)
  filename=<hex>       for attachments: the file name (filename8 in UTF-8)

Values that cannot be represented in Windows-1250 print as "ERR".
"""

import sys
from email import policy
from email.header import decode_header, make_header
from email.parser import BytesParser
from email.utils import getaddresses


def cp1250(text):
    try:
        return text.encode("cp1250").hex()
    except (UnicodeEncodeError, AttributeError):
        return "ERR"


def utf8(text):
    return text.encode("utf-8", "replace").hex() if isinstance(text, str) else "ERR"


def rfc2047_names(data, name):
    """Display names as RFC 2047 6.2 reads them: white space between two
    encoded words is dropped. The parser of policy.default keeps it inside
    address headers, so a long name split into several words would read
    with spaces it does not have."""
    raw = BytesParser(policy=policy.compat32).parsebytes(data).get(name)
    if raw is None:
        return []
    raw = str(raw).replace("\r\n", "").replace("\n", "")
    return [str(make_header(decode_header(display))) for display, _ in getaddresses([raw])]


def describe(path, number):
    with open(path, "rb") as f:
        data = f.read()
    msg = BytesParser(policy=policy.default).parsebytes(data)
    out = ["message=%d" % number]
    for key, name in (("fromew", "from"), ("toew", "to")):
        for display in rfc2047_names(data, name):
            out.append(key + "=" + utf8(display))
    for part in msg.walk():
        for defect in part.defects:
            out.append("defect=" + type(defect).__name__ + ": " + str(defect))
        for name, value in part.items():
            for defect in getattr(value, "defects", ()):
                out.append("defect=" + name + ": " + type(defect).__name__ + ": " + str(defect))
    for name in msg.keys():
        out.append("header=" + name.encode("ascii", "replace").hex())
    if msg["subject"] is not None:
        out.append("subject=" + cp1250(str(msg["subject"])))
        out.append("subject8=" + utf8(str(msg["subject"])))
    if msg["from"] is not None:
        for address in msg["from"].addresses:
            out.append("from=" + cp1250(address.display_name))
            out.append("from8=" + utf8(address.display_name))
    if msg["to"] is not None:
        for address in msg["to"].addresses:
            out.append("to=" + cp1250(address.display_name))
            out.append("to8=" + utf8(address.display_name))
    for part in msg.walk():
        if part.is_multipart():
            continue
        out.append("type=" + part.get_content_type())
        out.append("charset=" + str(part.get_param("charset") or "none"))
        out.append("payload=" + (part.get_payload(decode=True) or b"").hex())
        if part.get_content_maintype() == "text" and part.get_filename() is None:
            try:
                out.append("text=" + cp1250(part.get_content()))
                out.append("text8=" + utf8(part.get_content()))
            except (LookupError, UnicodeError) as error:
                out.append("text=ERR " + str(error))
        if part.get_filename() is not None:
            out.append("filename=" + cp1250(part.get_filename()))
            out.append("filename8=" + utf8(part.get_filename()))
    return out


def main():
    out = []
    for number, path in enumerate(sys.argv[1:]):
        out.extend(describe(path, number))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
