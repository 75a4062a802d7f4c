#!/usr/bin/env python3
"""A stand-in of the online service, for the client's tests and for trying it locally.

    python3 tests/standin/standin.py --port 8090            # demo account demo / demo123

Accounts: demo@example.com / demo123 (the demo user, who administers most of its groups) and
zhangsan@example.com / demo123 (张三, a colleague: an ordinary member of the demo's groups and
company, and the approver of its documents); qianqi / demo123 approves too, peer / peer123
(李四, lisi@example.com) is a contact of another company.

--port 0 picks a free port; --port-file names a file that receives the port numbers
("http <port>" and, with --tcp-port, "tcp <port>" and "tcpcontrol <port>", the message
server's line-based JSON control, see msgserver.Control) once the servers listen.
"""
import argparse
import os
import ssl
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import demoseed  # noqa: E402
import methods  # noqa: E402
from httpfront import make_http_server  # noqa: E402
from state import State  # noqa: E402


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=8090)
    ap.add_argument("--base", default="/qo/", help="path prefix of the service address")
    ap.add_argument("--tls-cert", help="serve HTTPS with this certificate (PEM)")
    ap.add_argument("--tls-key", help="the certificate's key (PEM)")
    ap.add_argument("--tcp-port", type=int, help="also serve the message protocol on this port (0: free)")
    ap.add_argument("--port-file", help="write the listening ports here when ready")
    ap.add_argument("--no-demo", action="store_true", help="start without the demo account")
    ap.add_argument("--seed-collection", type=int, default=0, metavar="N",
                    help="give the demo account a collection of N more cards, folders and logos")
    ap.add_argument("--demo-conversations", action="store_true",
                    help="with --tcp-port: the demo as a newcomer finds it: conversations and notices wait "
                         "for the first login, lists are dated back from today, two cards of the company's "
                         "client pool are in the collection")
    ap.add_argument("--refuse-sessions", action="store_true",
                    help="logins succeed, but their sessions are not kept: every call after a login answers -903 "
                         "(the control request /__admin/refusesessions {\"on\": false} keeps them again)")
    ap.add_argument("--parent-pid", type=int, help="end when this process (the test) is gone")
    args = ap.parse_args()

    methods.load_all()
    state = State()
    state.set_refuse_sessions(args.refuse_sessions)
    if not args.no_demo:
        state.add_account("demo", "demo123", "演示用户", userid="10001", userno=10001,
                          mobile="13800000000", email="demo@example.com", companycount=2)
        from methods import support
        support.seed(state)
        demoseed.seed_files(state)
        # Two colleagues in the demo company, to approve the demo user's documents.
        state.add_account("zhangsan", "demo123", "张三", userid="P3", userno=10003, mobile="13900000003",
                          email="zhangsan@example.com", companycount=1)
        state.add_account("qianqi", "demo123", "钱七", userid="P5", companycount=1)
        if args.seed_collection:
            from methods import cardseed
            cardseed.seed(state, args.seed_collection, given=cardseed.DEMO_GIVEN)

    http = make_http_server(state, args.host, args.port, args.base)
    if args.tls_cert:
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(args.tls_cert, args.tls_key)
        http.socket = ctx.wrap_socket(http.socket, server_side=True)
    ports = [f"http {http.server_address[1]}"]

    if args.tcp_port is not None:
        import msgserver
        tls = (args.tls_cert, args.tls_key) if args.tls_cert else None
        tcp = msgserver.MsgServer(args.host, args.tcp_port, tls).start()
        tcp.auth_codes = state.auth_codes  # the codes "getserverauthcode" hands out open a first login
        state.data["tcp_port"] = tcp.port  # named by "getconfigurl" as the message port
        state.deliver = tcp.deliver  # notices the HTTP methods start (an offered card, an approval)
        from methods import fixedgroup
        tcp.members_of = lambda group: fixedgroup.members_of(state, group)
        if args.demo_conversations and not args.no_demo:
            demoseed.seed_conversations(state, tcp, msgserver.content_json)
        control = msgserver.Control(tcp, 0)
        threading.Thread(target=control.run, daemon=True).start()
        ports.append(f"tcp {tcp.port}")
        ports.append(f"tcpcontrol {control.port}")

    if args.port_file:
        tmp = args.port_file + ".tmp"
        with open(tmp, "w") as f:
            f.write("\n".join(ports) + "\n")
        os.replace(tmp, args.port_file)
    else:
        print(", ".join(ports), flush=True)
    threading.Thread(target=http.serve_forever, daemon=True).start()
    try:
        watch_parent(args.parent_pid)
    except KeyboardInterrupt:
        pass


def watch_parent(parent_pid):
    """Serves until interrupted; with a parent pid, also ends when that process is gone,
    so a crashed test never leaves a server behind."""
    while True:
        time.sleep(0.5)
        if parent_pid and os.getppid() != parent_pid:
            os._exit(0)


if __name__ == "__main__":
    main()
