// Seconds that fall by one every second until they reach 0.
import { useEffect, useState } from 'react';

export function useCountdown() {
  const [seconds, setSeconds] = useState(0);
  const running = seconds > 0;
  useEffect(() => {
    if (!running) return undefined;
    const timer = setInterval(() => setSeconds((left) => Math.max(0, left - 1)), 1000);
    return () => clearInterval(timer);
  }, [running]);
  return {
    seconds,
    start: (from: number) => setSeconds(Math.max(0, Math.floor(from))),
    reset: () => setSeconds(0),
  };
}
