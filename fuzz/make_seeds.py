#!/usr/bin/env python3
"""Writes the committed seed corpora of the fuzz targets (corpus/<target>/): small, readable
cases that reach every path quickly. Rerun after changing a target's input format."""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))

# fuzz_input.cell() codes: index into its table of values, or 0xF0 and four raw bytes.
CODE = {0: 0, 2: 4, 4: 6, 8: 8, 16: 9, 32: 10, 1024: 11, 1: 12, 3: 13, -2: 15,
        1 << 30: 18, 2147483647: 20, -2147483648: 21}


def cells(values):
    out = bytearray()
    for v in values:
        if v in CODE:
            out.append(CODE[v])
        else:
            out.append(0xF0)
            out += struct.pack('>i', v)
    return bytes(out)


def write(target, name, data):
    folder = os.path.join(here, 'corpus', target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)


square_boards = {
    'empty': [0] * 16,
    'merges_everywhere': [2, 2, 2, 2, 4, 0, 4, 4, 8, 8, 16, 0, 0, 2, 0, 2],
    'stuck': [2, 4, 2, 4, 4, 2, 4, 2, 2, 4, 2, 4, 4, 2, 4, 2],
    'extremes': [2147483647, 2147483647, -2147483648, -2147483648, 1 << 30, 1 << 30, -2, -2,
                 3, 3, 0, 1, 1, 1024, 0, 1024],
}
hex_boards = {
    'hex_empty': [0] * 19,
    'hex_line_of_eights': [0, 0, 8, 0, 0, 8, 0, 0, 0, 8, 0, 0, 0, 8, 0, 0, 8, 0, 0],
    'hex_stuck': [8, 2, 4, 2, 4, 8, 2, 4, 8, 2, 4, 8, 2, 4, 8, 2, 8, 2, 4],
}
for name, board in square_boards.items():
    hex_board = list(hex_boards.values())[len(name) % len(hex_boards)]
    write('fuzz_boards', name, cells(board) + cells([8]) + cells(hex_board) + cells([0]))
for name, board in hex_boards.items():
    write('fuzz_boards', name, cells(square_boards['merges_everywhere']) + cells([0]) +
          cells(board) + cells([2147483647]))

# fuzz_engine: one byte per cell, the tile's exponent (0xE0 and up: a fuzz_input cell follows).
def exponents(values):
    return bytes(values)


write('fuzz_engine', 'mid_game', exponents([1, 0, 2, 3, 0, 4, 1, 3, 2, 5, 6, 1, 7, 8, 3, 2]))
write('fuzz_engine', 'empty', exponents([0] * 16))
write('fuzz_engine', 'stuck', exponents([1, 2, 1, 2, 2, 1, 2, 1, 1, 2, 1, 2, 2, 1, 2, 1]))
write('fuzz_engine', 'two_32768s', exponents([15, 15, 14, 14, 15, 0, 15, 0, 13, 13, 0, 0,
                                              1, 2, 1, 2]))
write('fuzz_engine', 'refused', exponents([1, 2, 0, 0, 0xE0, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]))

# fuzz_network: a board's 16 exponents, then a network file without its checksum: "QNET",
# version 2, tuples, stages, each tuple's cell mask, each later stage's first tile exponent, the
# unit, the share of the engine's own evaluation, the count of weights not zero, then for each of
# those a zero run and a zigzag varint.
def network(masks, stage_tiles, unit, count, stream, share=0.0):
    return (struct.pack('<4sIII', b'QNET', 2, len(masks), len(stage_tiles) + 1) +
            b''.join(struct.pack('<Q', m) for m in masks) +
            b''.join(struct.pack('<I', t) for t in stage_tiles) +
            struct.pack('<ffI', unit, share, count) + bytes(stream))


mid_game = exponents([1, 0, 2, 3, 0, 4, 1, 3, 2, 5, 6, 1, 7, 8, 3, 2])
write('fuzz_network', 'one_cell', mid_game + network([0xF], [], 1.0, 2, [0, 2, 3, 5]))
write('fuzz_network', 'two_stages',
      mid_game + network([0xFFFF, 0xFF00FF], [3], 0.5, 3, [0, 9, 70, 4, 0x80, 0x01, 3], 0.01))
write('fuzz_network', 'empty_weights', exponents([0] * 16) + network([0xFFFFF], [14, 15], 2.0, 0, []))

# fuzz_play: a seed for the spawns, then keys (each byte's value picks the move).
write('fuzz_play', 'short_game', struct.pack('>I', 1) + b'wasdwasdaaaassssddddwwww')
write('fuzz_play', 'long_game', struct.pack('>I', 42) + bytes(range(256)) * 4)
write('fuzz_play', 'one_direction', struct.pack('>I', 7) + b'a' * 300)

# fuzz_duel: standard input.
write('fuzz_duel', 'duel_quit', b'ann bob\nx')
write('fuzz_duel', 'duel_moves', b'ann bob\nwasdwasd?WASDqx')
write('fuzz_duel', 'duel_no_names', b'')
write('fuzz_duel', 'duel_long', b'a b\n' + b'wdsa' * 200)

# fuzz_quad_programs: 0 (quon_4d) or 1 (quon_4d_scores), then standard input.
write('fuzz_quad_programs', 'line_keys', b'\x00w a\ns d\n  \nhH?\n' + b'wasd\n' * 60 + b'x\n')
write('fuzz_quad_programs', 'single_keys_high_score',
      b'\x01wasdh ann\n' + b'dsaw' * 60 + b'h' + b'n' * 80 + b'\nx')
write('fuzz_quad_programs', 'single_keys_name_at_end', b'\x01wwh')

# fuzz_saved_games: 0 (square) or 1 (hex), then the file's bytes.
square_saved = ''.join(f'{v}\n' + ('\n' if k % 4 == 3 else '')
                       for k, v in enumerate([0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0]))
write('fuzz_saved_games', 'square_as_saved', b'\x00' + (square_saved + '0\n').encode())
write('fuzz_saved_games', 'square_blanked', b'\x00' + b'0000\n' * 4 + b'0')
write('fuzz_saved_games', 'square_damaged', b'\x00' + b'12\n-7 +3\n  99999999999\n4\nx5\n')
write('fuzz_saved_games', 'square_extremes',
      b'\x00' + b' '.join(str(v).encode() for v in [2147483647, -2147483648, -0, 0o0] * 4)
      + b'\n00000000000000000000000000042\n')
write('fuzz_saved_games', 'hex_as_saved', b'\x01' + b'0 0 0\n4 0 0\n0 0 0 0\n0 0 0 0\n0 0 2 0 0\n8\n')
write('fuzz_saved_games', 'hex_blanked', b'\x01' + b'0\n' * 19 + b'0')
write('fuzz_saved_games', 'hex_one_line_short', b'\x01' + b'1 2 3 4 5 6 7 8 9 10 -')

# fuzz_solo: 0 then standard input, or 1, the saved game's bytes, a NUL, then standard input.
write('fuzz_solo', 'scripted_game',
      b'\x00aa?qs\x1b[Cuub9 9\nb3 3\nb2 1\nm3 1 2\nm8 1 2\nm4 1 2\nmavhann\nux')
nearly_over = ''.join(f'{v}\n' + ('\n' if k % 4 == 3 else '')
                      for k, v in enumerate([2, 4, 2, 4, 4, 2, 4, 2, 8, 4, 2, 4, 8, 16, 8, 0]))
write('fuzz_solo', 'resume_to_game_over', b'\x01' + (nearly_over + '100\n').encode() +
      b'\x00ydyann\n')
write('fuzz_solo', 'blanked_file_and_sequences',
      b'\x01' + b'0000\n' * 4 + b'0\x00nwasd\x1bOA\x1b[1;5B\x1b\x1bx')
write('fuzz_solo', 'long_game', b'\x00' + b'wdsa' * 40 + b'wasd' * 40 + bytes(range(256)))

# fuzz_hex: as fuzz_solo, with "SAVED GAMEH.txt" (rows 1, 5, 2, 4, 3, then the score).
write('fuzz_hex', 'scripted_game', b'\x00uaak\x1b[Adwezxuvq')
write('fuzz_hex', 'resume_to_game_over',
      b'\x018 64 16\n8 64 32\n16 2 32 0\n4 16 2 64\n16 32 8 4 16\n500\n\x00ydaq')
write('fuzz_hex', 'blanked_file_and_sequences',
      b'\x01' + b'0\n' * 19 + b'0\x00nadwezx\x1bOA\x1b[1;5B\x1b\x1bq')
write('fuzz_hex', 'damaged_file', b'\x012 0 0\n0 0 16\n99999999999 4\n-8\x00yvuq')
write('fuzz_hex', 'long_game', b'\x00' + b'adwezx' * 40 + b'zxaewd' * 40 + bytes(range(256)))

# fuzz_hex_engine: one byte per cell in row order, the tile's exponent (0xE0 and up: a fuzz_input
# cell follows), then a byte whose low bit asks for a two-move decision.
write('fuzz_hex_engine', 'mid_game',
      exponents([1, 0, 2, 3, 0, 4, 1, 3, 2, 5, 6, 1, 7, 8, 3, 2, 0, 1, 4]) + bytes([1]))
write('fuzz_hex_engine', 'empty', exponents([0] * 19) + bytes([0]))
write('fuzz_hex_engine', 'stuck',
      exponents([1, 2, 1, 3, 4, 3, 4, 1, 2, 1, 2, 1, 3, 4, 3, 4, 1, 2, 1]) + bytes([1]))
write('fuzz_hex_engine', 'large_tiles',
      exponents([20, 20, 19, 18, 18, 17, 0, 16, 16, 16, 15, 15, 20, 0, 19, 19, 14, 14, 0]) +
      bytes([0]))
write('fuzz_hex_engine', 'two_2_to_30s',
      exponents([30, 30, 29, 29, 0, 30, 0, 1, 2, 1, 2, 1, 0, 0, 30, 0, 30, 29, 29]) + bytes([0]))
write('fuzz_hex_engine', 'refused',
      exponents([1, 2, 0, 0, 0xE0, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]))

# fuzz_sized_rules: the side less 3, one byte per cell in row-major order, the tile's exponent
# modulo 21 (0xE0 and up: a fuzz_input cell follows), then four bytes of the spawn's seed.
def sized(side, values, seed=1):
    return bytes([side - 3]) + exponents(values) + struct.pack('>I', seed)


write('fuzz_sized_rules', 'mid_game_4x4',
      sized(4, [1, 0, 2, 3, 0, 4, 1, 3, 2, 5, 6, 1, 7, 8, 3, 2]))
write('fuzz_sized_rules', 'full_3x3_one_merge', sized(3, [1, 2, 1, 2, 3, 2, 1, 2, 2], 7))
write('fuzz_sized_rules', 'stuck_5x5', sized(5, [1 + (k // 5 + k % 5) % 2 for k in range(25)]))
write('fuzz_sized_rules', 'pairs_8x8', sized(8, [1] * 8 + [1, 1, 2, 2, 3, 3, 4, 4] + [0] * 48, 9))
write('fuzz_sized_rules', 'cap_6x6', sized(6, [20, 20, 19, 19, 0, 20] + [0] * 29 + [20], 3))
write('fuzz_sized_rules', 'cap_4x4', sized(4, [20, 20, 0, 0, 19, 19, 20, 0, 0, 0, 0, 0,
                                               20, 0, 0, 20], 5))
# Two 3s, two -2s and two 2s in the top row of a 7 x 7: only the 2s merge.
write('fuzz_sized_rules', 'odd_values_7x7',
      sized(7, [0xE0, 0xF0, 0, 0, 0, 3] * 2 + [0xE0, 0xF0, 0xFF, 0xFF, 0xFF, 0xFE] * 2 + [1, 1] +
            [0] * 43))

# fuzz_grid_engine: the board (0 to 4: the squares of sides 3, 5, 6, 7 and 8; 5: the quadrant),
# one byte per cell in row-major order, the tile's exponent modulo 22 (0xE0 and up: a fuzz_input
# cell follows), then a byte whose low bit asks for a two-move decision.
def grid_board(which, values, deeper=1):
    return bytes([which]) + exponents(values) + bytes([deeper])


write('fuzz_grid_engine', 'mid_game_3x3', grid_board(0, [1, 0, 2, 3, 0, 4, 1, 3, 2]))
write('fuzz_grid_engine', 'two_2_to_15s_3x3', grid_board(0, [15, 15, 14, 0, 1, 2, 1, 2, 1]))
write('fuzz_grid_engine', 'refused_3x3', grid_board(0, [1, 2, 16, 0, 0, 0, 0, 0, 0]))
write('fuzz_grid_engine', 'stuck_5x5', grid_board(1, [1 + (k // 5 + k % 5) % 2 for k in range(25)]))
write('fuzz_grid_engine', 'cap_6x6', grid_board(2, [20, 20, 19, 19, 21, 0] + [0] * 29 + [20], 0))
write('fuzz_grid_engine', 'pairs_7x7', grid_board(3, [1, 1, 2, 2, 3, 3, 4] + [0] * 42))
write('fuzz_grid_engine', 'mid_game_8x8',
      grid_board(4, [(k * 7) % 12 if k % 3 else 0 for k in range(64)]))
write('fuzz_grid_engine', 'quadrant_stuck',
      grid_board(5, [1, 2, 1, 2, 2, 1, 2, 1, 1, 2, 1, 2, 2, 1, 2, 1]))
write('fuzz_grid_engine', 'quadrant_two_2_to_15s',
      grid_board(5, [15, 15, 0, 3, 0, 0, 3, 3, 1, 0, 0, 1, 2, 2, 0, 0]))
