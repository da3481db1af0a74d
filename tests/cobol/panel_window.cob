      *> A window opened by a COBOL program is a window of the window
      *> system: OPEN-WINDOW, then GET-WINDOW gives its handle, and the
      *> window system's own calls show its caption, its client area of
      *> 40 x 10 cells of 8 x 16 pixels and that it is visible. A panel
      *> set into it and SET-TYPE-AHEAD answer 0. END-SESSION destroys
      *> it. dm6local makes no system window: its handle stays 0.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. PANEL-WINDOW.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY KIVCALL.
       COPY KIVWIN.
       COPY KIVPANEL.
       COPY KIVFIELD.
       COPY KIVCONV.
       COPY TESTWS.
       01  WS-WHICH                    PIC 9 VALUE 1.
       01  WS-HANDLE                   USAGE BINARY-LONG UNSIGNED.
       01  WS-ANSWER                   USAGE BINARY-LONG.
       01  WS-CAPTION                  PIC X(40).
       01  WS-RECT.
           05  WS-LEFT                 USAGE BINARY-LONG.
           05  WS-TOP                  USAGE BINARY-LONG.
           05  WS-RIGHT                USAGE BINARY-LONG.
           05  WS-BOTTOM               USAGE BINARY-LONG.
       01  WS-KEYS.
           05  WS-KEYS-RESULT          PIC S9(4) COMP-5 VALUE 0.
           05  WS-KEYS-LENGTH          PIC S9(4) COMP-5 VALUE 4.
           05  WS-KEY-1                PIC S9(4) COMP-5 VALUE 315.
           05  WS-KEY-2                PIC S9(4) COMP-5 VALUE 13.
       LINKAGE SECTION.
       01  CALL-BLOCK.
           05  CALL-RESULT             PIC S9(4) COMP-5.
       PROCEDURE DIVISION.
           MOVE "kiv" TO WS-ENTRY
           PERFORM OPEN-AND-GET
           IF WS-HANDLE = 0
               DISPLAY "FAIL kiv GET-WINDOW gave no window handle"
               ADD 1 TO WS-FAILURES
           ELSE
               PERFORM ASK-THE-WINDOW-SYSTEM
           END-IF

           PERFORM NEW-PANEL
           PERFORM SET-PANEL

           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF WS-KEYS
           SET KIV-SET-TYPE-AHEAD TO TRUE
           MOVE "SET-TYPE-AHEAD" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0

           PERFORM END-SESSION
           CALL "IsWindow" USING BY VALUE WS-HANDLE
               RETURNING WS-ANSWER
           MOVE WS-ANSWER TO WS-GOT
           MOVE 0 TO WS-WANT
           MOVE "IsWindow after END-SESSION" TO WS-LABEL
           PERFORM CHECK-VALUE

           MOVE 2 TO WS-WHICH
           MOVE "dm6local" TO WS-ENTRY
           PERFORM OPEN-AND-GET
           MOVE WS-HANDLE TO WS-GOT
           MOVE 0 TO WS-WANT
           MOVE "GET-WINDOW handle" TO WS-LABEL
           PERFORM CHECK-VALUE
           PERFORM END-SESSION

           IF WS-FAILURES > 0
               DISPLAY "FAILURES: " WS-FAILURES
               MOVE 1 TO RETURN-CODE
           ELSE
               DISPLAY "the window was shown and ended with the session"
               MOVE 0 TO RETURN-CODE
           END-IF
           STOP RUN.

       OPEN-AND-GET.
           PERFORM NEW-WINDOW
           MOVE -1 TO KIV-WIN-CAPTION-FLAG
           MOVE "Orders" TO KIV-WIN-CAPTION
           MOVE 6 TO KIV-WIN-CAPTION-LENGTH
           PERFORM OPEN-WINDOW

           INITIALIZE KIV-WINDOW-BLOCK ALL TO VALUE
           MOVE "MAINWIN" TO KIV-WIN-NAME
           SET KIV-GET-WINDOW TO TRUE
           MOVE "GET-WINDOW" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE KIV-WIN-HANDLE TO WS-HANDLE
           MOVE KIV-WIN-COLUMNS TO WS-GOT
           MOVE 40 TO WS-WANT
           MOVE "GET-WINDOW columns" TO WS-LABEL
           PERFORM CHECK-VALUE.

       ASK-THE-WINDOW-SYSTEM.
           MOVE SPACES TO WS-CAPTION
           CALL "GetWindowTextA" USING BY VALUE WS-HANDLE
               BY REFERENCE WS-CAPTION BY VALUE 40
               RETURNING WS-ANSWER
           MOVE WS-ANSWER TO WS-GOT
           MOVE 6 TO WS-WANT
           MOVE "caption length" TO WS-LABEL
           PERFORM CHECK-VALUE
           MOVE WS-CAPTION(1:6) TO WS-TEXT-GOT
           MOVE "Orders" TO WS-TEXT-WANT
           MOVE "caption" TO WS-LABEL
           PERFORM CHECK-TEXT

           CALL "GetClientRect" USING BY VALUE WS-HANDLE
               BY REFERENCE WS-RECT RETURNING WS-ANSWER
           MOVE WS-RIGHT TO WS-GOT
           MOVE 320 TO WS-WANT
           MOVE "client width" TO WS-LABEL
           PERFORM CHECK-VALUE
           MOVE WS-BOTTOM TO WS-GOT
           MOVE 160 TO WS-WANT
           MOVE "client height" TO WS-LABEL
           PERFORM CHECK-VALUE

           CALL "IsWindowVisible" USING BY VALUE WS-HANDLE
               RETURNING WS-ANSWER
           MOVE WS-ANSWER TO WS-GOT
           MOVE 1 TO WS-WANT
           MOVE "IsWindowVisible" TO WS-LABEL
           PERFORM CHECK-VALUE.

       COPY TESTCONV REPLACING ==:WINDOW:== BY =="MAINWIN"==
           ==:PANEL:== BY =="ORDERS"== ==:COLUMNS:== BY ==40==
           ==:ROWS:== BY ==10==.
       COPY TESTCALL.
       COPY TESTCHK.
