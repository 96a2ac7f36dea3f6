#pragma once

namespace adcrawl::window {

// SIGHUP, sent when the terminal that started adcrawl closes, is noted rather
// than fatal, so the crawl can end as for SIGTERM: back to text mode, status 0.
void CatchHangUp();
bool HungUp();

}  // namespace adcrawl::window
