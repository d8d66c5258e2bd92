#pragma once
// The header block of a message: TIdMessage::BuildHeaderLines() (declared
// with the message, defined in IdMessageHeaderBuilder.cpp).
//
//     std::unique_ptr<TIdHeaderList> header = message.BuildHeaderLines();
//     connection.SendLines(header->Lines());
//
// Lines, in this order, each only when its value is not empty: From,
// Subject, To, Cc, Newsgroups, Content-Type, MIME-Version (MIME with parts),
// Content-Transfer-Encoding, Sender, Reply-To, Organization,
// Disposition-Notification-To, References, Date, X-Priority (not for
// mpNormal); then ExtraHeaders as they stand (a line past 78 characters
// folded). RawHeaders, when filled, is
// the start of the list and its lines of these names are replaced in place.
//
// Text outside ASCII goes out as encoded words labelled with the charset of
// DefaultHeaderCharset() (windows-1250) unless OnInitializeISO changes it.
// A message with parts gets the multipart Content-Type of its attachment
// encoder's registry entry in the header; the message's own ContentType
// keeps naming the body text, which the body writer puts on the body part.

#include <string>
#include <vector>

#include "coders/IdException.h"

LW_DECLARE_EXCEPTION(EIdMessageException, EIdException, "")

// The Newsgroups value: the groups joined by ","; a group holding a byte up
// to the space, a double quote or a comma is put in double quotes with its
// own double quotes doubled; one empty group gives "\"\"".
std::string JoinNewsGroups(const std::vector<std::string>& groups);
