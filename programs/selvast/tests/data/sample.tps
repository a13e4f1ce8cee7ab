LM=3 specimen 1
0 0
3 0
0 4
IMAGE=fish1.jpg
ID=1
LM=3 specimen 2
0 0
6 0
0 8
IMAGE=fish2.jpg
ID=2
LM=3 specimen 3
5 2
5 5
1 2
IMAGE=fish3.jpg
ID=3
