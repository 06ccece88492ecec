// Put by scripts/mutate-web.sh into each of the page's modules for the run with no mutant active,
// the run that finds which mutants each file of tests reaches. Each browser realm that loads one
// (the page, its workers) posts the mutants it has reached to the tests' server (support.mjs) now
// and then and as the page is left; the tests also read them from each page before closing it.
if (!globalThis.__quonCoverage && typeof process !== 'object') {
  globalThis.__quonCoverage = () => Object.keys(globalThis.__stryker__?.mutantCoverage?.static ?? {}).join(' ');
  let sent = '';
  const send = () => {
    const ids = globalThis.__quonCoverage();
    if (ids === sent) return;
    sent = ids;
    if (globalThis.navigator?.sendBeacon) navigator.sendBeacon('/__coverage', ids);
    else fetch('/__coverage', { method: 'POST', body: ids }).catch(() => {});
  };
  setInterval(send, 200);
  globalThis.addEventListener?.('pagehide', send);
}
