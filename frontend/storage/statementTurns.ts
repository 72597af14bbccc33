// Turns on the one database connection. A statement on its own may go out while earlier
// statements on their own still wait for their answers: the host's SQL service runs statements
// one at a time in the order they arrive, so they run in that order all the same, and the
// statements of one save cost one bridge round trip together instead of one each. A group of
// statements (a transaction, or reads that must see nothing else in between) starts only once
// everything handed in before it has been answered, and nothing handed in after it starts before
// it has ended.
// The whole save path: docs/save-path.md.
import { startNow } from '../model/async';

interface Turn {
  group: boolean;
  start(): void;
}

export class StatementTurns {
  private readonly waiting: Turn[] = [];
  private singlesRunning = 0;
  private groupRunning = false;

  /** One statement: starts at once unless a group is running or waiting before it. */
  single<T>(task: () => Promise<T>): Promise<T> {
    return this.hand(false, task);
  }

  /** Several statements with no other statement between them. */
  group<T>(task: () => Promise<T>): Promise<T> {
    return this.hand(true, task);
  }

  private hand<T>(group: boolean, task: () => Promise<T>): Promise<T> {
    return new Promise<T>((resolve, reject) => {
      const start = () => {
        if (group) this.groupRunning = true;
        else this.singlesRunning += 1;
        const ended = () => {
          if (group) this.groupRunning = false;
          else this.singlesRunning -= 1;
          this.startWhatMay();
        };
        startNow(task).then(
          (value) => {
            ended();
            resolve(value);
          },
          (error: unknown) => {
            ended();
            reject(error);
          },
        );
      };
      this.waiting.push({ group, start });
      this.startWhatMay();
    });
  }

  // First come, first served: a waiting group holds back every turn handed in after it.
  private startWhatMay(): void {
    while (!this.groupRunning) {
      const next = this.waiting[0];
      if (!next || (next.group && this.singlesRunning > 0)) return;
      this.waiting.shift();
      next.start();
    }
  }
}
