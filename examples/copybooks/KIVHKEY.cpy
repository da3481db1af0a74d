      *> HostKeyList: the block of SET-HOST-KEY-LIST (the keys that end
      *> a converse) and SET-HOST-SECOND-KEY-LIST (the keys that end it
      *> without the input checks), dm6local only. The library keeps
      *> the list's address, not a copy: it must stay where it is while
      *> it is in use. Keys end at the first 0; 513 first means every
      *> key. This list holds 16 keys: leave the 17th 0 as its end.
      *> A longer list of one's own is read to 256 keys at most.
       01  KIV-HOST-KEY-LIST.
           05  KIV-HKL-KEY             PIC S9(4) COMP-5 VALUE 0
                                       OCCURS 17.
