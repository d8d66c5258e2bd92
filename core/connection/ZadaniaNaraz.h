#pragma once
// Network work for several connections at once, each job on a thread of its
// own, while the calling thread waits the way its own network waits do: it
// pumps the front end (see TIdAntiFreezeBase), so that the window stays
// alive and a request to stop is seen.
//
// Only the main thread may pump the window, so each job's thread gets a pump
// of its own, which cuts that job's waits once the calling thread's pump has
// raised (a request to stop left unanswered for TZatrzymanie::Zwloka, or the
// window closing): the job's network call then raises within a slice, and
// the job's own failure handling follows, as it would have on the calling
// thread. What the calling thread's pump raised goes no further: the jobs
// tell for themselves how they ended.

#include <functional>
#include <vector>

// Runs every job on a thread of its own and returns once all have ended. A
// job must not raise. One for which no thread can be had runs on the
// calling thread instead.
void WykonajNaraz(const std::vector<std::function<void()>>& zadania);
