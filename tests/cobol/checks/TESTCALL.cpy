      *> One call through the library WS-WHICH names (1 kiv, else
      *> dm6local) with the block CALL-BLOCK points at. The result word
      *> is set to 777 first, so a call that stores nothing shows.
       CALL-RUNTIME.
           MOVE 777 TO CALL-RESULT
           IF WS-WHICH = 1
               CALL "kiv" USING KIV-CODE-BLOCK CALL-BLOCK
           ELSE
               CALL "dm6local" USING KIV-CODE-BLOCK CALL-BLOCK
           END-IF.

       CALL-AND-EXPECT-0.
           PERFORM CALL-RUNTIME
           MOVE CALL-RESULT TO WS-GOT
           MOVE 0 TO WS-WANT
           PERFORM CHECK-VALUE.
