// Fault injection: scripted answers that replace a route's own answer, chosen by method and path.
import { answerProblem } from './answers.mjs';

/**
 * A fault: { method?, path? | pathPrefix?, phase?: 'before' | 'after', times?, ...answer }.
 * `path` matches the request path without its query exactly, `pathPrefix` its beginning; neither
 * matches every path. `before` answers instead of the route (nothing is stored), `after` lets the
 * route run first (its changes stay) and then replaces its answer. `times` limits how many
 * requests it answers; without it the fault holds until the faults are cleared.
 */
export class FaultTable {
  #faults = [];
  #nextId = 1;

  add(spec) {
    const problem = answerProblem(spec) ?? faultProblem(spec);
    if (problem) throw new Error(problem);
    const fault = { ...spec, id: this.#nextId++, phase: spec.phase ?? 'before', used: 0 };
    if (fault.method) fault.method = fault.method.toUpperCase();
    this.#faults.push(fault);
    return fault;
  }

  list() {
    return this.#faults.map((fault) => ({ ...fault }));
  }

  clear() {
    this.#faults = [];
  }

  /** The first fault for this request and phase, counted as used; null when none applies. */
  take(method, path, phase) {
    const fault = this.#faults.find((candidate) => candidate.phase === phase && matches(candidate, method, path));
    if (!fault) return null;
    fault.used += 1;
    if (fault.times !== undefined && fault.used >= fault.times) {
      this.#faults = this.#faults.filter((candidate) => candidate !== fault);
    }
    return fault;
  }
}

function faultProblem(spec) {
  if (spec.phase !== undefined && spec.phase !== 'before' && spec.phase !== 'after') return "phase must be 'before' or 'after'";
  if (spec.times !== undefined && !(Number.isInteger(spec.times) && spec.times > 0)) return 'times must be a positive integer';
  if (spec.phase === 'after' && spec.action === 'delay') return 'a delay only runs before the route';
  return null;
}

function matches(fault, method, path) {
  if (fault.method && fault.method !== method) return false;
  if (fault.path !== undefined && fault.path !== path) return false;
  if (fault.pathPrefix !== undefined && !path.startsWith(fault.pathPrefix)) return false;
  return true;
}
