// What other features use of the cloud edition directly: its service calls. Everything else of the
// cloud edition reaches the page through the composition root.
export { BetaApiError, callCloudApi, NativeApiError } from './cloudApi';
