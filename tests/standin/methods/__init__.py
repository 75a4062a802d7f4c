"""Handlers of the service's methods, one module per family.

A handler is `fn(state, request, session) -> reply`, registered with @method("path").
`request` is the decoded JSON body ({} for an empty body); `session` the caller's
userid or None. It returns the reply object; returning a (reply, headers) pair adds
response headers. Every module of this package is imported at start, so a new family
is only a new file.
"""
import importlib
import pkgutil

HANDLERS = {}


class Handler:
    def __init__(self, fn, auth):
        self.fn = fn
        self.auth = auth


def method(path, auth=True):
    """Registers a handler; auth=False for methods callable without a session."""
    def register(fn):
        HANDLERS[path] = Handler(fn, auth)
        return fn
    return register


def ok(value=None, **extra):
    reply = {"returnCode": 0}
    if value is not None:
        reply["returnValue"] = value
    reply.update(extra)
    return reply


def fail(code, tip=None):
    return {"returnCode": {"code": code, "tip": tip}} if tip else {"returnCode": code}


def listed(key, items, tcount=None, currenttime=None):
    """The reply form of methods with a list key: the array beside tcount and currenttime."""
    value = {key: items, "tcount": len(items) if tcount is None else tcount}
    if currenttime is not None:
        value["currenttime"] = currenttime
    return ok(value)


def batch(codes):
    """A per-id reply: {"returns": [{id: {"returnCode": c}}, ...]}."""
    return {"returns": [{str(k): {"returnCode": c}} for k, c in codes.items()]}


def load_all():
    for info in pkgutil.iter_modules(__path__):
        importlib.import_module(f"{__name__}.{info.name}")


RAW_HANDLERS = {}


def raw(path):
    """Registers a handler that answers the HTTP request itself (file transfer addresses):
    `fn(state, http_handler, method, query)` where method is "GET" or "POST" and query
    the parsed query string; it writes the whole response through http_handler."""
    def register(fn):
        RAW_HANDLERS[path] = fn
        return fn
    return register
