/*
 * Turns SIGHUP into a flag: the handler only sets it, and ordinary code polls it through HungUp.
 */
#include "hosts/window/hang_up.h"

#include <csignal>

namespace adcrawl::window {
namespace {

volatile std::sig_atomic_t hung_up = 0;

extern "C" void NoteHangUp(int /*signal*/) { hung_up = 1; }

}  // namespace

void CatchHangUp() { std::signal(SIGHUP, NoteHangUp); }

bool HungUp() { return hung_up != 0; }

}  // namespace adcrawl::window
