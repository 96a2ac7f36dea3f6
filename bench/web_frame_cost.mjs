// The page's cost in headless Chromium: a crawl frame nearly alone (13
// retraces in one animation frame, drawn once), and an animation frame that
// runs one crawl frame and draws it, at a 1280 x 960 picture (the browser
// reduces a whole-pixel enlargement) and at a phone's 780 x 584 (the page
// scales the picture itself).
import { kRetracesPerMillisecond, LaunchBrowser, OpenPage, StartServer } from
  '../tests/hosts/web/support.mjs';

const server = await StartServer();
const browser = await LaunchBrowser();
try {
  for (const { name, viewport, deviceScaleFactor } of [
    { name: '1280 x 960', viewport: { width: 1280, height: 1000 }, deviceScaleFactor: 1 },
    { name: '780 x 584 (390 x 844 at 2)', viewport: { width: 390, height: 844 },
      deviceScaleFactor: 2 },
  ]) {
    const page = await OpenPage(browser, server.address, { viewport, deviceScaleFactor });
    const cost = await page.evaluate((perMillisecond) => {
      const frames = window.testFrames;
      frames.advance(0);
      const crawlFrames = 7800;
      const perAnimationFrame = 13;
      let start = performance.now();
      for (let n = 0; n < crawlFrames / perAnimationFrame; ++n) {
        frames.advance(perAnimationFrame / perMillisecond);
      }
      const alone = (performance.now() - start) / crawlFrames;
      const animationFrames = 600;
      start = performance.now();
      for (let n = 0; n < animationFrames; ++n) frames.advance(1 / perMillisecond);
      return { alone, drawn: (performance.now() - start) / animationFrames };
    }, kRetracesPerMillisecond);
    const budget = 1 / kRetracesPerMillisecond;
    console.log(`picture of ${name}:`);
    console.log(`  crawl frame, 13 to a draw: ${cost.alone.toFixed(3)} ms`);
    console.log(`  crawl frame and its draw:  ${cost.drawn.toFixed(3)} ms`);
    console.log(`  one retrace's time:        ${budget.toFixed(1)} ms ` +
      `(frame and draw take ${(cost.drawn / budget * 100).toFixed(1)} % of it)`);
    await page.context().close();
  }
} finally {
  await browser.close();
  server.stop();
}
