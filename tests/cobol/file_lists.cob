      *> A file list and a directory list over a directory this program
      *> makes: listdir with the files b.dat and a.txt and the directory
      *> sub. Each list's data holds its path; the input script moves
      *> down twice in the file list and clicks the directory list's
      *> second entry ([sub], after [..]), so b.dat and sub are chosen
      *> and stored as paths in the record (the directory without its
      *> brackets). Then Tab takes the cursor from the file list to the
      *> directory list, where Up passes [..] and Down goes back to
      *> [sub]: each entry passed is chosen from the directory the list
      *> shows, so the one stopped on decides.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. FILE-LISTS.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY KIVCALL.
       COPY KIVWIN.
       COPY KIVPANEL.
       COPY KIVFIELD.
       COPY KIVCONV.

       01  WS-WHICH                    PIC 9 VALUE 1.
       01  WS-HANDLE                   PIC X(4) COMP-X.
       01  WS-ACCESS                   PIC X COMP-X VALUE 2.
       01  WS-NOTHING                  PIC X COMP-X VALUE 0.
       01  LIST-DATA.
           05  LD-FILE                 PIC X(30) VALUE "listdir/".
           05  LD-DIR                  PIC X(30) VALUE "listdir/".
       COPY TESTWS.
       COPY TESTKEYS.
       LINKAGE SECTION.
       01  CALL-BLOCK.
           05  CALL-RESULT             PIC S9(4) COMP-5.
       PROCEDURE DIVISION.
           CALL "CBL_CREATE_DIR" USING "listdir" & X"00"
           CALL "CBL_CREATE_DIR" USING "listdir/sub" & X"00"
           CALL "CBL_CREATE_FILE" USING "listdir/b.dat" & X"00"
               WS-ACCESS WS-NOTHING WS-NOTHING WS-HANDLE
           CALL "CBL_CLOSE_FILE" USING WS-HANDLE
           CALL "CBL_CREATE_FILE" USING "listdir/a.txt" & X"00"
               WS-ACCESS WS-NOTHING WS-NOTHING WS-HANDLE
           CALL "CBL_CLOSE_FILE" USING WS-HANDLE

           MOVE "kiv" TO WS-ENTRY
           PERFORM OPEN-PANEL-WINDOW
           PERFORM DEFINE-PANEL

           INITIALIZE KIV-CONVERSE-BLOCK ALL TO VALUE
           PERFORM CONVERSE-PANEL
           MOVE "the push button's key" TO WS-LABEL
           MOVE 316 TO WS-WANT
           PERFORM EXPECT-KEY

           MOVE "the second file chosen" TO WS-LABEL
           MOVE LD-FILE TO WS-TEXT-GOT
           MOVE "listdir/b.dat" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT
           MOVE "the subdirectory chosen" TO WS-LABEL
           MOVE LD-DIR TO WS-TEXT-GOT
           MOVE "listdir/sub/" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT

           MOVE "listdir/" TO LD-DIR
           INITIALIZE KIV-CONVERSE-BLOCK ALL TO VALUE
           MOVE 1 TO KIV-CNV-CURSOR-FIELD-ID
           PERFORM CONVERSE-PANEL
           MOVE "the key after Tab" TO WS-LABEL
           MOVE 316 TO WS-WANT
           PERFORM EXPECT-KEY
           MOVE "the field Tab went to" TO WS-LABEL
           MOVE KIV-CNV-CURSOR-FIELD-ID TO WS-GOT
           MOVE 2 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "the directory walked down to" TO WS-LABEL
           MOVE LD-DIR TO WS-TEXT-GOT
           MOVE "listdir/sub/" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT
           MOVE "the file list after Tab" TO WS-LABEL
           MOVE LD-FILE TO WS-TEXT-GOT
           MOVE "listdir/b.dat" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT

           PERFORM END-SESSION
           IF WS-FAILURES > 0
               DISPLAY "FAILURES: " WS-FAILURES
               DISPLAY "record: " LIST-DATA
               MOVE 1 TO RETURN-CODE
           ELSE
               DISPLAY "the file and directory lists showed listdir"
               MOVE 0 TO RETURN-CODE
           END-IF
           STOP RUN.

       DEFINE-PANEL.
           PERFORM NEW-PANEL
      *> The test cursor keys (Tab among them) and the exit key F2
      *> (316), the push button's.
           MOVE 28 TO KIV-PAN-CURSOR-KEYS-LENGTH
           MOVE 2 TO KIV-PAN-EXIT-KEYS-LENGTH
           MOVE 30 TO KIV-PAN-TEXTS-SIZE
           MOVE WS-KEY-LISTS(1:28) TO KIV-PAN-TEXTS(1:28)
           MOVE X"3C01" TO KIV-PAN-TEXTS(29:2)
           PERFORM SET-PANEL

           PERFORM NEW-FIELD
           MOVE 1 TO KIV-FLD-ID KIV-FLD-TAB-POSITION
           MOVE "FILE" TO KIV-FLD-NAME
           MOVE 2 TO KIV-FLD-ROW
           MOVE 0 TO KIV-FLD-DATA-OFFSET
           MOVE 8 TO KIV-FLD-VALUE-LENGTH KIV-FLD-TEXTS-SIZE
           MOVE "FILELIST" TO KIV-FLD-TEXTS(1:8)
           PERFORM SET-FILLED-LIST

           MOVE 2 TO KIV-FLD-ID KIV-FLD-TAB-POSITION
           MOVE "DIR" TO KIV-FLD-NAME
           MOVE 5 TO KIV-FLD-ROW
           MOVE 30 TO KIV-FLD-DATA-OFFSET
           MOVE 7 TO KIV-FLD-VALUE-LENGTH KIV-FLD-TEXTS-SIZE
           MOVE "DIRLIST" TO KIV-FLD-TEXTS(1:7)
           PERFORM SET-FILLED-LIST

           PERFORM NEW-FIELD
           MOVE 3 TO KIV-FLD-ID KIV-FLD-TAB-POSITION
           MOVE 8 TO KIV-FLD-ROW
           PERFORM SET-OK-BUTTON
           SET KIV-BIND-DATA-AREA TO TRUE
           CALL "kiv" USING KIV-CODE-BLOCK LIST-DATA.

       COPY TESTCALL.
       COPY TESTCHK.
       COPY TESTCONV REPLACING ==:WINDOW:== BY =="FILES"==
           ==:PANEL:== BY =="FILES"==
           ==:COLUMNS:== BY ==50== ==:ROWS:== BY ==12==.
