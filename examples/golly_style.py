# The Golly-style calls on flat cell lists [x0, y0, x1, y1, ...], y downward:
# a glider turned, moved and run, and where it went.
import quilby

glider = [1, 0, 2, 1, 0, 2, 1, 2, 2, 2]
# A quarter turn clockwise (y grows downward), then 50 cells to the right.
turned = quilby.transform(glider, 50, 0, 0, -1, 1, 0)
after = quilby.evolve(turned, 40)
print("start:", turned)
print("after 40 generations:", after)
print("moved by", min(after[0::2]) - min(turned[0::2]), min(after[1::2]) - min(turned[1::2]))
