// Registers the service worker that keeps the page playable offline, once the page has loaded,
// so that the first visit's board is never held up by the download of the page's files. Where
// service workers are unavailable (an address that is not secure, storage refused) the page
// works as before, online.
'use strict';

if ('serviceWorker' in navigator) {
  addEventListener('load', () => {
    navigator.serviceWorker.register('service_worker.js').catch(() => {});
  });
}
