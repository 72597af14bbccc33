#include "page_scripts.h"

namespace tamsel::platform {

const char* const kLinkRuleScript = R"JS((() => {
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.tamsel;
  if (!handler) return;
  const schemes = new Set(['http:', 'https:', 'mailto:', 'tel:']);
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.altKey || event.metaKey) return;
    const start = event.target instanceof Element ? event.target : event.target && event.target.parentElement;
    const link = start && start.closest('a[href]');
    if (!link) return;
    const target = link.getAttribute('target');
    if (target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try {
      url = new URL(link.getAttribute('href'), document.baseURI);
    } catch (error) {
      return;
    }
    if (!schemes.has(url.protocol)) return;
    event.preventDefault();
    handler.postMessage({ op: 'plugin:opener|open_url', args: { url: url.href } }).catch(() => {});
  });
})();)JS";

}  // namespace tamsel::platform
