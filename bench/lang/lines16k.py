# A text built line by line: 16,000 lines "line <i>", each appended to the
# text so far. CPython may grow the string in place where it holds the only
# reference. Prints the length.
s = ""
for i in range(16000):
    s = s + "line " + str(i) + "\n"
print(len(s))
