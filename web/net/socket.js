// The socket to `brawl serve`: decodes messages, reconnects with backoff after a loss.
import { decode, reconnectDelay } from './protocol.js';

export class Connection {
  constructor(url, { onMessage, onState }) {
    this.url = url;
    this.onMessage = onMessage;
    this.onState = onState;      // 'open', 'lost' or 'ended'
    this.attempt = 0;
    this.ended = false;
  }

  connect() {
    const ws = new WebSocket(this.url);
    this.ws = ws;
    ws.onopen = () => { this.attempt = 0; this.onState('open'); };
    ws.onmessage = (e) => {
      const msg = decode(e.data);
      if (!msg) { console.error('brawl: a message from the server is no JSON object'); return; }
      if (msg.t === 'bye') this.ended = true;
      this.onMessage(msg);
    };
    ws.onclose = () => {
      if (this.ws !== ws) return;
      if (this.ended) { this.onState('ended'); return; }
      this.onState('lost');
      setTimeout(() => this.connect(), reconnectDelay(this.attempt++));
    };
  }

  send(msg) {
    if (this.ws?.readyState !== WebSocket.OPEN) return false;
    this.ws.send(JSON.stringify(msg));
    return true;
  }
}
