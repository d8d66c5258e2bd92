#pragma once
// A wait on the network given up at the user's request (Przerwij, Ctrl-C,
// SIGTERM, the window closed during a run). Every front end's idle pump
// raises this one, so that the run can tell it from a failure of the network
// or of the server and say so.

#include "coders/IdException.h"

LW_DECLARE_EXCEPTION(EOczekiwaniePorzucone, EIdException, "Operation aborted.")
