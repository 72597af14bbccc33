// A very small test runner: files register tests with `test(name, fn)`;
// run.mjs runs them one after another and prints "N passed, N failed".
const registered = [];

export function test(name, fn, { timeoutMs = 60_000 } = {}) {
  registered.push({ name, fn, timeoutMs });
}

// Runs once after the file's tests, pass or fail (to close the app).
const cleanups = [];
export function afterAll(fn) {
  cleanups.push(fn);
}

export function takeRegistered() {
  const tests = registered.splice(0);
  const after = cleanups.splice(0);
  return { tests, after };
}

export function withTimeout(promise, ms, what) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} took longer than ${ms} ms`)), ms);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}
