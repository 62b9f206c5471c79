// Debian's own web servers for the page's tests, as a school runs them:
// nginx and Apache, each started by the tests on free loopback ports with
// the configurations in web/servers/ (Debian's defaults and the lines the
// README gives), over http and https, with a certificate from a test CA
// made here with openssl. The site is the zip's, unzipped under a folder of
// the server's root; a copy is replaced whole to put a new release on it.
import { execFileSync, spawn } from 'node:child_process';
import { chmodSync, cpSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { connect, createServer } from 'node:net';
import { tmpdir, userInfo } from 'node:os';
import { join } from 'node:path';

import { root } from './server.js';

export const lines = join(root, 'web', 'servers');
// VIRGULON_SITE_ZIP: another build's zip.
export const zip = () => {
    if (process.env.VIRGULON_SITE_ZIP) return process.env.VIRGULON_SITE_ZIP;
    const folder = join(root, 'build-web');
    const name = existsSync(folder) && readdirSync(folder).find(file => /^virgulon-site-.*\.zip$/.test(file));
    if (!name) throw new Error('no build-web/virgulon-site-*.zip: build it first with tools/web --build-only');
    return join(folder, name);
};

const openssl = (...args) => execFileSync('openssl', args, { stdio: ['ignore', 'pipe', 'pipe'] });

// A test CA and a certificate of 127.0.0.1 it signs, in `folder`: ca.pem,
// server.pem, server.key; `spki`, the base64 SHA-256 of the server key's
// public part (what Chromium's --ignore-certificate-errors-spki-list takes).
export function makeCertificates(folder) {
    const at = name => join(folder, name);
    openssl('req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes',
        '-keyout', at('ca.key'), '-out', at('ca.pem'), '-days', '2', '-subj', '/CN=Virgulon test CA',
        '-addext', 'basicConstraints=critical,CA:TRUE', '-addext', 'keyUsage=critical,keyCertSign,cRLSign');
    openssl('req', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes',
        '-keyout', at('server.key'), '-out', at('server.csr'), '-subj', '/CN=127.0.0.1');
    writeFileSync(at('server.ext'), 'subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n' +
        'keyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n');
    openssl('x509', '-req', '-in', at('server.csr'), '-CA', at('ca.pem'), '-CAkey', at('ca.key'), '-CAcreateserial',
        '-out', at('server.pem'), '-days', '2', '-extfile', at('server.ext'));
    const publicKey = openssl('x509', '-in', at('server.pem'), '-pubkey', '-noout');
    const der = execFileSync('openssl', ['pkey', '-pubin', '-outform', 'der'], { input: publicKey });
    const spki = execFileSync('openssl', ['dgst', '-sha256', '-binary'], { input: der }).toString('base64');
    return { ca: at('ca.pem'), cert: at('server.pem'), key: at('server.key'), spki };
}

// A port free now (the server may still lose it to another program: it is
// started again on others).
async function freePort() {
    return new Promise((resolve, reject) => {
        const probe = createServer().once('error', reject).listen(0, '127.0.0.1', () => {
            const { port } = probe.address();
            probe.close(() => resolve(port));
        });
    });
}

// How each server is started, in the foreground, as the user running the
// tests (as root, its workers are www-data, as Debian's configuration says).
const kinds = {
    nginx: {
        config: 'nginx.conf',
        command: run => ['nginx', ['-e', join(run, 'error.log'), '-p', run, '-c', join(run, 'nginx.conf'), '-g', 'daemon off;']],
        env: () => ({}),
    },
    apache: {
        config: 'apache2.conf',
        command: run => ['apache2', ['-f', join(run, 'apache2.conf'), '-DFOREGROUND']],
        // Debian's /etc/apache2/envvars, for a folder of the test's own.
        env: run => ({
            APACHE_RUN_USER: 'www-data', APACHE_RUN_GROUP: 'www-data', APACHE_PID_FILE: join(run, 'apache2.pid'),
            APACHE_RUN_DIR: run, APACHE_LOCK_DIR: run, APACHE_LOG_DIR: run, LANG: 'C',
        }),
    },
};
export const serverKinds = Object.keys(kinds);

// A server of `kind` serving a folder of its own (`docroot`) with the
// certificates given; `start()` and `stop()` may be called again (offline
// and back). `http` and `https` are its addresses.
export async function webServer(kind, certificates) {
    const { config, command, env } = kinds[kind];
    const run = mkdtempSync(join(tmpdir(), `virgulon-${kind}-`));
    const docroot = join(run, 'www');
    mkdirSync(docroot);
    // As root, the server's workers are www-data: they read the site.
    chmodSync(run, 0o755);
    let child = null;
    let ports = null;
    const exited = () => child === null || child.exitCode !== null || child.signalCode !== null;
    const server = {
        kind,
        docroot,
        run,
        get http() { return `http://127.0.0.1:${ports.http}/`; },
        get https() { return `https://127.0.0.1:${ports.https}/`; },
        async start() {
            for (let attempt = 0; ; ++attempt) {
                ports ??= { http: await freePort(), https: await freePort() };
                const text = readFileSync(join(lines, config), 'utf8')
                    .replaceAll('@RUN@', run).replaceAll('@ROOT@', docroot).replaceAll('@LINES@', lines)
                    .replaceAll('@PORT@', ports.http).replaceAll('@TLS_PORT@', ports.https)
                    .replaceAll('@CERT@', certificates.cert).replaceAll('@KEY@', certificates.key);
                writeFileSync(join(run, config), text);
                const [program, args] = command(run);
                child = spawn(program, args, { env: { ...process.env, ...env(run) }, stdio: ['ignore', 'ignore', 'pipe'] });
                let errors = '';
                child.stderr.on('data', data => { errors += data; });
                const up = await listening(ports, () => exited());
                if (up) return;
                const log = existsSync(join(run, 'error.log')) ? readFileSync(join(run, 'error.log'), 'utf8') : '';
                await server.stop();
                if (attempt >= 4 || !/in use|Address already/.test(errors + log))
                    throw new Error(`${kind} did not start: ${errors}${log}`);
                ports = null;  // another program took a port: others
            }
        },
        // The server's access log: each request's path, status and bytes
        // (Apache: as sent, headers too; nginx: the body's).
        log() {
            const file = join(run, 'access.log');
            if (!existsSync(file)) return [];
            return readFileSync(file, 'utf8').split('\n').filter(Boolean).map(line => {
                const [, path, status, bytes] = line.match(/"[A-Z]+ (\S+) [^"]*" (\d{3}) (\d+|-)/);
                return { path, status: Number(status), bytes: Number(bytes) || 0 };
            });
        },
        async stop() {
            if (exited()) return;
            const gone = new Promise(resolve => child.once('exit', resolve));
            child.kill('SIGTERM');
            await gone;
            // Its workers end with it; the ports are free once they have.
            for (const deadline = Date.now() + 60_000; await answers(ports.http) && Date.now() < deadline;)
                await new Promise(resolve => setTimeout(resolve, 100));
        },
        async close() {
            await server.stop();
            rmSync(run, { recursive: true, force: true });
        },
    };
    await server.start();
    return server;
}

function answers(port) {
    return new Promise(resolve => {
        const socket = connect(port, '127.0.0.1');
        socket.once('connect', () => { socket.destroy(); resolve(true); });
        socket.once('error', () => resolve(false));
    });
}

// Waits until both ports answer (true), or the server has exited (false).
async function listening(ports, gone) {
    for (const deadline = Date.now() + 60_000; Date.now() < deadline;) {
        if (gone()) return false;
        if (await answers(ports.http) && await answers(ports.https)) return true;
        await new Promise(resolve => setTimeout(resolve, 100));
    }
    throw new Error('the server did not listen within a minute');
}

// The zip's folder unzipped as `name` under `folder` of the server's root
// ("outils/cm1"), as the README says: returns its path on disk.
export function unzipCopy(server, folder, name) {
    const scratch = mkdtempSync(join(server.run, 'unzip-'));
    execFileSync('unzip', ['-q', zip(), '-d', scratch]);
    const target = join(server.docroot, folder, name);
    mkdirSync(join(server.docroot, folder), { recursive: true });
    rmSync(target, { recursive: true, force: true });
    renameSync(join(scratch, 'virgulon'), target);
    rmSync(scratch, { recursive: true, force: true });
    chmodTree(server.docroot);
    return target;
}

// A new release put on the server as the README says: the folder's files
// replaced with the new ones.
export function replaceCopy(target, release) {
    for (const entry of readdirSync(target)) rmSync(join(target, entry), { recursive: true, force: true });
    cpSync(release, target, { recursive: true });
    chmodTree(target);
}

// Readable by the server's workers (www-data, when the tests run as root).
function chmodTree(folder) {
    if (userInfo().uid !== 0) return;
    execFileSync('chmod', ['-R', 'a+rX', folder]);
}
