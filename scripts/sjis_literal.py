#!/usr/bin/env python3
"""Prints each argument as a C++ string literal of its Shift-JIS bytes, with its byte count.

Bytes outside printable ASCII become hex escapes; a literal is split where a hex digit would
otherwise run on into the escape before it.
"""
import sys

def literal(text):
    out, escaped = '"', False
    for c in text.encode('cp932'):
        ch = chr(c)
        if 0x20 <= c < 0x7f and ch not in '"\\':
            if escaped and ch in '0123456789abcdefABCDEF':
                out += '" "'
            out += ch
            escaped = False
        else:
            out += '\\x%02x' % c if ch not in '"\\' else '\\' + ch
            escaped = ch not in '"\\'
    return out + '"'

for arg in sys.argv[1:]:
    print('%s  // %d bytes' % (literal(arg), len(arg.encode('cp932'))))
