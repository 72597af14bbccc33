// Work that must not stand in the way of a frame: a frame callback, then a task, so it runs once
// that frame has been handed on to be painted.

/** Runs `callback` after the next frame has been handed on; answers a function that cancels it. */
export function afterNextPaint(callback: () => void): () => void {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const frame = requestAnimationFrame(() => {
    timer = setTimeout(callback, 0);
  });
  return () => {
    cancelAnimationFrame(frame);
    clearTimeout(timer);
  };
}
