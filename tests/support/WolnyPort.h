#pragma once
// A loopback port that nobody listens on: bound and released again, for a
// server started next or for a connection that must be refused.

int WolnyPort();
