// Tells the set-up whether this Node.js is one that the front end's build and test tools run on,
// and names the release it fetches from the npm registry into .node/ when it is not. The range is
// the "engines" field of frontend/package.json, written as "^X.Y.Z" and ">=X[.Y[.Z]]" parts
// joined by "||".
//   node scripts/node-version.cjs                exit 0 when this Node.js fits; else says why, exit 1
//   node scripts/node-version.cjs --release      the Node.js release the set-up fetches
//   node scripts/node-version.cjs --npm-release  the npm release fetched beside it
// Plain CommonJS without newer syntax: its job is to tell an old Node.js that it is too old.
'use strict';
var fs = require('fs');
var path = require('path');

var packageFile = path.join(__dirname, '..', 'frontend', 'package.json');
// The newest of the 22 line when it was chosen, and the npm line that Node.js 22 ships.
var fetchedRelease = '22.23.3';
var fetchedNpmRelease = '10.9.11';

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

// null when `version` builds the front end, else what the person at the command line is told.
function check(version, range) {
  if (satisfies(version, range)) return null;
  return [
    'Node.js ' + String(version).replace(/^v/, '') + ' cannot build the front end.',
    'Its build and test tools (Vite, Vitest and the others in frontend/package.json) need Node.js',
    describeRange(range) + ' ("engines": "' + range + '"); Debian 12\'s own nodejs is 18.',
    'The set-up fetches Node.js ' + fetchedRelease + ' from the npm registry into .node/ of the project,',
    'which the build and the tests use; the machine\'s own Node.js stays as it is.',
  ].join('\n');
}

function requiredRange() {
  var engines = JSON.parse(fs.readFileSync(packageFile, 'utf8')).engines;
  if (!engines || !engines.node) throw new Error(packageFile + ' names no Node.js version in "engines"');
  return engines.node;
}

module.exports = {
  satisfies: satisfies, check: check, requiredRange: requiredRange,
  fetchedRelease: fetchedRelease, fetchedNpmRelease: fetchedNpmRelease,
};

if (require.main === module) {
  var option = process.argv[2];
  if (option === '--release') {
    console.log(fetchedRelease);
  } else if (option === '--npm-release') {
    console.log(fetchedNpmRelease);
  } else if (option !== undefined) {
    console.error('node-version.cjs: unknown option ' + option + ' (--release, --npm-release or none)');
    process.exit(2);
  } else {
    var message = check(process.version, requiredRange());
    if (message) {
      console.error(message);
      process.exit(1);
    }
  }
}
