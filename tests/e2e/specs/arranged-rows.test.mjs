// Rows a browser test arranges in the file its host serves, while the host runs: written with the
// program's own engine in one transaction, and read back by the host's commands.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';
import { startTestHost } from '../support/harness.mjs';

let host;
before(async () => {
  host = await startTestHost();
  // The first command creates the file and its tables.
  assert.equal((await host.invoke('get_suppliers', {})).ok, true);
});
after(async () => {
  await host?.stop();
});

const supplierNames = async () => {
  const reply = await host.invoke('get_suppliers', {});
  assert.equal(reply.ok, true, reply.error);
  return reply.value.map((s) => s.name);
};

test('a script is committed whole, or fails with the engine text and leaves none of its rows', async () => {
  for (const { script, failure, shown, absent } of [
    {
      script: "INSERT INTO suppliers (name) VALUES ('Getz Pharma'); INSERT INTO suppliers (name) VALUES ('Searle');",
      shown: ['Getz Pharma', 'Searle'],
    },
    {
      // The first statement succeeds on its own; the second fails, and the first goes with it.
      script: "INSERT INTO suppliers (name) VALUES ('Half Written'); INSERT INTO no_such_table VALUES (1);",
      failure: /arranging rows failed: .*no such table: no_such_table/,
      absent: ['Half Written'],
    },
    {
      script: "INSERT INTO suppliers (name) VALUES ('Null Contact'); INSERT INTO suppliers (name) VALUES (NULL);",
      failure: /NOT NULL constraint failed: suppliers\.name/,
      absent: ['Null Contact'],
    },
  ]) {
    if (failure) assert.throws(() => host.sql(script), failure, script);
    else host.sql(script);
    const names = await supplierNames();
    for (const name of shown ?? []) assert.ok(names.includes(name), `${script}: ${name} missing from ${names}`);
    for (const name of absent ?? []) assert.ok(!names.includes(name), `${script}: ${name} was left behind`);
  }
});

test('no browser test writes the file with a sqlite3 program of the system', () => {
  // Debian's command line is an older engine than the program's, with the race between
  // connections that write and checkpoint one file at once.
  const specs = dirname(fileURLToPath(import.meta.url));
  for (const file of readdirSync(specs).filter((f) => f.endsWith('.mjs'))) {
    const text = readFileSync(join(specs, file), 'utf8');
    assert.doesNotMatch(text, /\b(?:execFile|execFileSync|spawn|spawnSync|exec|execSync)\(\s*['"`]sqlite3\b/, file);
  }
});
