// Official messages, product events and the AI route of the cloud service.
import { cannedReply } from '../lib/cannedAi.mjs';
import { ApiError } from './router.mjs';

const BATCH_LIMIT = 20;

function listMessages({ state, signedIn }) {
  const reads = state.readsOf(signedIn.user.id);
  const messages = state.config.messages.map((message) => ({ ...message, readAt: reads.get(message.id) ?? null }));
  return { messages, unreadCount: messages.filter((message) => message.readAt === null).length };
}

function readMessage({ state, signedIn, params }) {
  if (!state.config.messages.some((message) => message.id === params.id)) {
    throw new ApiError(404, 'MESSAGE_NOT_FOUND', '没有找到这条消息。');
  }
  const reads = state.readsOf(signedIn.user.id);
  if (!reads.has(params.id)) reads.set(params.id, state.nowIso());
  return { readAt: reads.get(params.id) };
}

function readAllMessages({ state, signedIn }) {
  const reads = state.readsOf(signedIn.user.id);
  const readAt = state.nowIso();
  for (const message of state.config.messages) if (!reads.has(message.id)) reads.set(message.id, readAt);
  return { readAt };
}

function isEvent(event) {
  return event !== null && typeof event === 'object' && typeof event.eventId === 'string'
    && typeof event.eventName === 'string' && !('ownerUserId' in event);
}

/** Stores a batch of product events; an event id already stored counts once. */
function storeEvents({ state, signedIn, body }) {
  const { events } = body;
  if (!Array.isArray(events) || events.length > BATCH_LIMIT || !events.every(isEvent)) {
    throw new ApiError(400, 'INVALID_EVENTS', '事件内容无法识别。');
  }
  const stored = state.eventsOf(signedIn.user.id);
  const known = new Set(stored.map((event) => event.eventId));
  const fresh = events.filter((event) => !known.has(event.eventId));
  stored.push(...fresh);
  return { accepted: fresh.length };
}

function askAi({ body, logEntry }) {
  const { prompt, tier, feature } = body;
  if (typeof prompt !== 'string' || prompt.trim() === '') throw new ApiError(400, 'INVALID_PROMPT', 'AI 请求内容不能为空。');
  if (tier !== 'quality' && tier !== 'automatic') throw new ApiError(400, 'INVALID_TIER', 'AI 请求的模型档位不正确。');
  if (feature !== 'general' && feature !== 'naming') throw new ApiError(400, 'INVALID_FEATURE', 'AI 请求的功能类型不正确。');
  const reply = cannedReply(prompt);
  logEntry.answeredBy = `canned:${reply.kind}${reply.variant ? `:${reply.variant}` : ''}`;
  return { result: reply.text };
}

export const otherRoutes = [
  { pattern: '/messages', signedIn: true, methods: { GET: listMessages } },
  { pattern: '/messages/read-all', signedIn: true, methods: { POST: readAllMessages } },
  { pattern: '/messages/:id/read', signedIn: true, methods: { POST: readMessage } },
  { pattern: '/events/batch', signedIn: true, methods: { POST: storeEvents } },
  { pattern: '/ai', signedIn: true, methods: { POST: askAi } },
];
