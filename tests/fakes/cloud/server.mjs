#!/usr/bin/env node
// The loopback cloud service: HTTPS with a CA made for this run on one port, the plain-HTTP
// control API on another. Prints one JSON line with both ports and the CA file, then serves until
// it is stopped (SIGTERM, or the starter going away; see tests/fakes/README.md).
import http from 'node:http';
import https from 'node:https';
import { StallTracker } from '../lib/answers.mjs';
import { FaultTable } from '../lib/faults.mjs';
import { RequestLog } from '../lib/requestLog.mjs';
import { LoopbackListener, announce, followStarter, parseOptions } from '../lib/service.mjs';
import { apiHandler } from './api.mjs';
import { makeCertificates } from './certificates.mjs';
import { cloudControlHandler } from './control.mjs';
import { CloudState } from './state.mjs';

const options = parseOptions(process.argv.slice(2));
const certificates = makeCertificates();
const services = { state: new CloudState(), log: new RequestLog(), faults: new FaultTable(), stalls: new StallTracker() };

const apiServer = https.createServer({ key: certificates.key, cert: certificates.cert }, apiHandler(services));
services.listener = new LoopbackListener(apiServer, options.host);
const controlServer = new LoopbackListener(http.createServer(cloudControlHandler(services)), options.host);

let stopping = false;
async function stop() {
  if (stopping) return;
  stopping = true;
  services.stalls.releaseAll();
  await Promise.all([services.listener.close(), controlServer.close()]);
  certificates.remove();
  process.exit(0);
}

const port = await services.listener.listen(options.port);
const controlPort = await controlServer.listen(options.controlPort);
followStarter(options, stop);
announce({
  service: 'cloud',
  host: options.host,
  port,
  origin: `https://${options.host}:${port}`,
  controlPort,
  controlOrigin: `http://${options.host}:${controlPort}`,
  caFile: certificates.caFile,
});
