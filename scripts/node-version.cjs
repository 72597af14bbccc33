// Stops the set-up before anything is built when this Node.js is not one that the front end's
// build tools run on, and says which one is needed and how to get it. The range is the "engines"
// field of frontend/package.json, written as "^X.Y.Z" and ">=X[.Y[.Z]]" parts joined by "||".
// Plain CommonJS without newer syntax: its job is to tell an old Node.js that it is too old.
'use strict';
var fs = require('fs');
var path = require('path');

var packageFile = path.join(__dirname, '..', 'frontend', 'package.json');

function parseVersion(text) {
  var m = /^v?(\d+)(?:\.(\d+))?(?:\.(\d+))?$/.exec(String(text).trim());
  return m ? [Number(m[1]), Number(m[2] || 0), Number(m[3] || 0)] : null;
}

function compare(a, b) {
  for (var i = 0; i < 3; i++) if (a[i] !== b[i]) return a[i] - b[i];
  return 0;
}

// [{caret: true for "^", floor: [major, minor, patch]}] of a range; throws on other forms.
function parseRange(range) {
  return range.split('||').map(function (part) {
    var m = /^(\^|>=)\s*(\S+)$/.exec(part.trim());
    var floor = m && parseVersion(m[2]);
    if (!floor) throw new Error('frontend/package.json "engines": cannot read "' + part.trim() + '" of "' + range + '"');
    return { caret: m[1] === '^', floor: floor };
  });
}

function satisfies(version, range) {
  var v = parseVersion(version);
  if (!v) throw new Error('not a Node.js version: ' + version);
  return parseRange(range).some(function (part) {
    return compare(v, part.floor) >= 0 && (!part.caret || v[0] === part.floor[0]);
  });
}

// "20 from 20.19, 22 from 22.13, or 24 and later"
function describeRange(range) {
  var parts = parseRange(range).map(function (part) {
    var floor = part.floor[0] + '.' + part.floor[1] + (part.floor[2] ? '.' + part.floor[2] : '');
    if (!part.caret) return (part.floor[1] || part.floor[2] ? floor : part.floor[0]) + ' and later';
    return part.floor[0] + ' from ' + floor;
  });
  return parts.length > 1 ? parts.slice(0, -1).join(', ') + ', or ' + parts[parts.length - 1] : parts[0];
}

// The release line to suggest: the newest one the range names.
function suggestedMajor(range) {
  var majors = parseRange(range).filter(function (part) { return part.caret; }).map(function (part) { return part.floor[0]; });
  return majors.length ? Math.max.apply(null, majors) : parseRange(range)[0].floor[0];
}

// null when `version` builds the front end, else what the writer of the command line needs to know.
function check(version, range) {
  if (satisfies(version, range)) return null;
  var major = suggestedMajor(range);
  return [
    'Node.js ' + String(version).replace(/^v/, '') + ' cannot build the front end.',
    'Its build tools (Vite and the others in frontend/package.json) need Node.js ' + describeRange(range),
    '("engines": "' + range + '"). Debian 12\'s own nodejs package is 18.',
    'Install Node.js ' + major + ', for example as root from NodeSource\'s Debian repository:',
    '    apt-get install -y curl',
    '    curl -fsSL https://deb.nodesource.com/setup_' + major + '.x | bash -',
    '    apt-get install -y nodejs',
    'or from https://nodejs.org/, until `node --version` shows it; then run make again.',
  ].join('\n');
}

function requiredRange() {
  var engines = JSON.parse(fs.readFileSync(packageFile, 'utf8')).engines;
  if (!engines || !engines.node) throw new Error(packageFile + ' names no Node.js version in "engines"');
  return engines.node;
}

module.exports = { satisfies: satisfies, check: check, requiredRange: requiredRange };

if (require.main === module) {
  var message = check(process.version, requiredRange());
  if (message) {
    console.error(message);
    process.exit(1);
  }
}
