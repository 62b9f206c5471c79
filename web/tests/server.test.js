// The test server answers as a web server does where the tests lean on it:
// a malformed address is the client's fault, answered 400, and the server
// serves on.
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { test } from 'node:test';

import { startServer } from './server.js';

// The status of a GET of `path` as sent, unnormalised (fetch would mend it).
const statusOf = (url, path) => new Promise((resolve, reject) => {
    const { hostname, port } = new URL(url);
    request({ hostname, port, path }, response => {
        response.resume();
        resolve(response.statusCode);
    }).on('error', reject).end();
});

test('a malformed % escape in the path is answered 400, and the next request is served', async () => {
    const server = await startServer();
    try {
        for (const path of ['/%zz', '/%', '/index%2.html', '/%E0%A4%A'])
            assert.equal(await statusOf(server.url, path), 400, path);
        assert.equal(await statusOf(server.url, '/'), 200);
        assert.equal(await statusOf(server.url, '/%69ndex.html'), 200, 'a well-formed escape');
    } finally {
        await server.close();
    }
});
