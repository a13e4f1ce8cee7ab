LM=4 alpha
0 0
2 0
2 1
0 1.1
IMAGE=alpha.jpg
ID=0
LM=4 beta
1 1
5 1
5 3.2
1 2.8
IMAGE=beta.jpg
ID=1
LM=4 gamma
0 0
0 3
-1.4 3
-1.5 0
IMAGE=gamma.jpg
ID=2
LM=4 delta
10 10
11 10
11 10.6
10 10.5
IMAGE=delta.jpg
ID=3
