// A device-flow authorisation server for the tests: one public client
// "installer", a test route that approves or denies a user code, and one
// that moves the server's clock on. Listens on 127.0.0.1 on the port given
// first (0: a free one), device codes living the seconds given second (600),
// and prints "READY <url>". Options after those: "--tls CERT KEY" serves
// HTTPS, "--mount /PATH" puts the server (and its test routes) below that
// path, "--client ID" names the public client, "--scope S" accepts one more
// scope.
import fs from 'node:fs';
import http from 'node:http';
import https from 'node:https';
import Provider from 'oidc-provider';

function option(name, count = 1) {
  const at = process.argv.indexOf(name);
  return at < 0 ? null : process.argv.slice(at + 1, at + 1 + count);
}
const tls = option('--tls', 2);
const mount = (option('--mount') || [''])[0].replace(/\/+$/, '');
const clientId = (option('--client') || ['installer'])[0];
const extraScope = option('--scope');

// The server's clock: the real one plus what the tests moved it on by. The
// provider reads the time through Date.now (the life of codes, its store).
const realNow = Date.now;
let advancedMs = 0;
Date.now = () => realNow() + advancedMs;

const host = process.env.HOST || '127.0.0.1';
const port = Number(process.argv[2] || process.env.PORT || 0);
const ttl = Number(process.argv[3] || process.env.DEVICE_CODE_TTL || 600);
let oidc = null;
let provider = null;

async function approve(req, res, url) {
  const code = await provider.DeviceCode.findByUserCode(
    (url.searchParams.get('user_code') || '').replace(/[^A-Za-z]/g, '').toUpperCase());
  if (!code) { res.writeHead(404); res.end('unknown user code'); return; }
  if (url.searchParams.has('deny')) {
    code.error = 'access_denied';
    code.errorDescription = 'denied by the test';
  } else {
    const grant = new provider.Grant({ accountId: url.searchParams.get('account') || 'user', clientId: code.clientId });
    grant.addOIDCScope(code.scope || 'openid');
    code.grantId = await grant.save();
    code.accountId = grant.accountId;
    code.authTime = Math.floor(Date.now() / 1000);
  }
  await code.save();
  res.writeHead(200); res.end('ok');
}

function handle(req, res) {
  if (mount) {
    if (!req.url.startsWith(mount + '/')) { res.writeHead(404); res.end('not here'); return; }
    req.originalUrl = req.url;
    req.url = req.url.slice(mount.length);
  }
  const url = new URL(req.url, `http://${req.headers.host}`);
  if (req.method === 'POST' && url.pathname === '/test/approve') {
    approve(req, res, url).catch((e) => { res.writeHead(500); res.end(String(e)); });
    return;
  }
  if (req.method === 'POST' && url.pathname === '/test/advance') {
    advancedMs += Number(url.searchParams.get('seconds') || 0) * 1000;
    res.writeHead(200); res.end('ok');
    return;
  }
  oidc(req, res);
}

const server = tls
  ? https.createServer({ cert: fs.readFileSync(tls[0]), key: fs.readFileSync(tls[1]) }, handle)
  : http.createServer(handle);

server.listen(port, host, () => {
  const bound = server.address().port;
  const scheme = tls ? 'https' : 'http';
  const shownPort = (tls && bound === 443) || (!tls && bound === 80) ? '' : `:${bound}`;
  const issuer = `${scheme}://${host}${shownPort}${mount}`;
  provider = new Provider(issuer, {
    clients: [{
      client_id: clientId,
      token_endpoint_auth_method: 'none',
      grant_types: ['urn:ietf:params:oauth:grant-type:device_code'],
      response_types: [],
      redirect_uris: [],
    }],
    features: { deviceFlow: { enabled: true }, devInteractions: { enabled: false } },
    ttl: { DeviceCode: ttl },
    ...(extraScope ? { scopes: ['openid', 'offline_access', extraScope[0]] } : {}),
    findAccount: async (ctx, id) => ({ accountId: id, claims: async () => ({ sub: id }) }),
  });
  oidc = provider.callback();
  console.log(`READY ${issuer}`);
});
