#include "page_scripts.h"

#include "outcome.h"

namespace tamsel::platform {

namespace {

// `__FRAME_KEY__` stands for the key as a JavaScript string literal.
constexpr std::string_view kScript = R"JS((() => {
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.tamsel;
  if (!handler) return;
  const frameKey = __FRAME_KEY__;
  const post = handler.postMessage.bind(handler);
  const carriable = (name, value) => {
    if (typeof value === 'function' || typeof value === 'symbol') {
      throw new TypeError(`参数${name ? ' ' + name : ''}是${typeof value === 'function' ? '函数' : '符号'}`);
    }
    return value;
  };
  const send = (message) => {
    let text;
    try {
      text = JSON.stringify(message, carriable);
    } catch (error) {
      return Promise.reject(new Error(`无法把这次调用交给宿主：${error && error.message}`));
    }
    return post(frameKey + (text === undefined ? 'null' : text));
  };
  // The page calls the handler as it always did; only the wrapped call is answered.
  Object.defineProperty(handler, 'postMessage', { value: send, writable: false, configurable: false });

  const schemes = new Set(['http:', 'https:', 'mailto:', 'tel:']);
  // This listener also keeps the handler, and with it the wrapper, alive as
  // long as the page.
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

constexpr std::string_view kKeyPlaceholder = "__FRAME_KEY__";

}  // namespace

std::string page_bridge_script(std::string_view frame_key) {
  std::string script(kScript);
  script.replace(script.find(kKeyPlaceholder), kKeyPlaceholder.size(), Json(std::string(frame_key)).dump());
  return script;
}

}  // namespace tamsel::platform
