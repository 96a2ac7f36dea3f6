// The page's cost in headless Chromium: a crawl frame alone (many retraces in
// one animation frame, drawn once) and an animation frame that runs one crawl
// frame and draws it, at a 1280 x 960 picture.
import { kRetracesPerMillisecond, LaunchBrowser, OpenPage, StartServer } from
    '../tests/hosts/web/support.mjs';

const server = await StartServer();
const browser = await LaunchBrowser();
try {
  const page = await OpenPage(browser, server.address, { viewport: { width: 1280, height: 1000 } });
  const result = await page.evaluate((perMillisecond) => {
    const frames = window.testFrames;
    frames.advance(0);
    const crawlFrames = 7800;
    let start = performance.now();
    frames.advance(crawlFrames / perMillisecond);
    const crawl = (performance.now() - start) / crawlFrames;
    const animationFrames = 600;
    start = performance.now();
    for (let n = 0; n < animationFrames; ++n) frames.advance(1 / perMillisecond);
    const drawn = (performance.now() - start) / animationFrames;
    return { crawl, drawn, picture: [window.adcrawl.screen.width, document.getElementById('picture').width] };
  }, kRetracesPerMillisecond);
  const budget = 1 / kRetracesPerMillisecond;
  console.log(`crawl frame, not drawn:        ${result.crawl.toFixed(3)} ms`);
  console.log(`crawl frame, drawn:            ${result.drawn.toFixed(3)} ms`);
  console.log(`budget of one retrace:         ${budget.toFixed(1)} ms (drawn frame: ${(result.drawn / budget * 100).toFixed(1)} %)`);
} finally {
  await browser.close();
  server.stop();
}
